import { describe, expect, it } from "vitest";
import { sampleComplaint } from "./complaint";

type Part = { type: string } & Record<string, unknown>;

// The checker of the recording: its shape is what the new-case window and the read-in dialog
// replay, so a slip here shows on screen as a missing claim or a finding without its paragraph.
describe("the sample complaint recording", () => {
  const { events } = sampleComplaint;
  const parsed = events[0]!.data as {
    paragraphs: { n: string; text: string }[];
    headings: { number: number; first: string }[];
    money: { paragraph: string }[];
  };
  const parts = events
    .filter((e) => e.event === "part")
    .map((e) => e.data as Part);

  it("has 100 events from 0 to 67,178 ms in time order", () => {
    expect(events).toHaveLength(100);
    expect(events[0]!.at).toBe(0);
    expect(events.at(-1)!.at).toBe(67_178);
    for (let i = 1; i < events.length; i++)
      expect(events[i]!.at).toBeGreaterThan(events[i - 1]!.at);
  });

  it("is one parsed, 97 parts, one saving stage and one done, in that order", () => {
    expect(events.map((e) => e.event)).toEqual([
      "parsed",
      ...Array(97).fill("part"),
      "stage",
      "done",
    ]);
    expect(events[98]!.data).toEqual({ stage: "saving" });
  });

  it("holds the findings the reading names", () => {
    const tally: Record<string, number> = {};
    for (const p of parts) tally[p.type] = (tally[p.type] ?? 0) + 1;
    expect(tally).toEqual({
      count: 7,
      against: 7,
      element: 27,
      party: 6,
      person: 2,
      fact: 30,
      date: 18,
    });
  });

  it("has 68 numbered paragraphs and 7 counts, and every cited paragraph exists", () => {
    expect(sampleComplaint.paragraphs).toBe(68);
    expect(sampleComplaint.counts).toBe(7);
    expect(parsed.paragraphs.map((p) => p.n)).toEqual(
      Array.from({ length: 68 }, (_, i) => String(i + 1)),
    );
    const numbers = new Set(parsed.paragraphs.map((p) => p.n));
    const cited = [
      ...parts.flatMap((p) =>
        Array.isArray(p.paragraphs) ? (p.paragraphs as string[]) : [],
      ),
      ...parsed.headings.map((h) => h.first),
      ...parsed.money.map((m) => m.paragraph),
    ];
    expect(cited.filter((n) => !numbers.has(n))).toEqual([]);
  });

  it("ties every against and element to a count sent before it", () => {
    const seen = new Set<unknown>();
    for (const p of parts) {
      if (p.type === "count") seen.add(p.index);
      if (p.type === "against") expect(seen.has(p.index)).toBe(true);
      if (p.type === "element") expect(seen.has(p.count)).toBe(true);
    }
  });

  it("ends with a new-case result that agrees with the findings", () => {
    const done = events.at(-1)!.data as {
      look: {
        claims: { elements: unknown[] }[];
        stats: Record<string, number>;
        sought: unknown;
      };
    };
    expect(done.look.claims).toHaveLength(7);
    expect(done.look.stats).toEqual({
      claims: 7,
      elements: 27,
      pleaded: 26,
      people: 8,
      dates: 18,
      allegations: 30,
      paragraphs: 68,
    });
    expect(done.look.sought).toEqual({ amount: "$2,150,000", paragraph: "67" });
  });

  it("gives the caption the seven case fields", () => {
    expect(Object.keys(sampleComplaint.fields).sort()).toEqual(
      [
        "caseNumber",
        "court",
        "defendants",
        "judge",
        "juryDemand",
        "name",
        "plaintiffs",
      ].sort(),
    );
  });
});
