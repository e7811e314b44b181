import { describe, expect, it } from "vitest";
import { sampleComplaint } from "../../shared/sample/complaint";
import { entityPattern, normaliseName } from "./names";
import { partsToProposal, readPart, type Part } from "./parts";
import { PART_WAY, ReadingPlayback, type PlaybackClock } from "./playback";

/** A clock the test moves by hand; timers fire as it passes them. */
function manualClock(reduced = false) {
  let now = 1_000;
  let timers: { at: number; run: () => void; id: number }[] = [];
  let next = 0;
  const clock: PlaybackClock & {
    advance(ms: number, playback?: ReadingPlayback): void;
    time(): number;
  } = {
    now: () => now,
    reducedMotion: () => reduced,
    setTimeout: (run, ms) => {
      timers.push({ at: now + ms, run, id: ++next });
      return next;
    },
    clearTimeout: (id) => {
      timers = timers.filter((t) => t.id !== id);
    },
    /** Moves time on in 60 ms ticks, firing due timers before each tick as the page would. */
    advance(ms, playback) {
      const end = now + ms;
      while (now < end) {
        now = Math.min(end, now + 60);
        const due = timers
          .filter((t) => t.at <= now)
          .sort((a, b) => a.at - b.at);
        timers = timers.filter((t) => t.at > now);
        for (const t of due) t.run();
        playback?.tick();
      }
    },
    time: () => now,
  };
  return clock;
}

const paragraphs = (n: number) =>
  Array.from({ length: n }, (_, i) => ({
    n: String(i + 1),
    text: `Paragraph ${i + 1}.`,
  }));

/** How long the sweep holds each paragraph of the first lap, from the times the focus moved. */
function firstLapDwell(count: number): number {
  const clock = manualClock();
  const p = new ReadingPlayback(clock);
  p.push("parsed", { paragraphs: paragraphs(count), headings: [], money: [] });
  const moves: number[] = [];
  let focus: string | null = null;
  for (let i = 0; i < 400 && moves.length < 4; i++) {
    clock.advance(10, p); // finer than a tick so the dwell is measured exactly
    if (p.view.focus !== focus) {
      focus = p.view.focus;
      moves.push(clock.time());
    }
  }
  return moves[2]! - moves[1]!;
}

describe("the first lap's pace", () => {
  it.each([
    { count: 40, dwell: 260 },
    { count: 100, dwell: 160 },
    { count: 400, dwell: 70 },
  ])("gives each of $count paragraphs $dwell ms", ({ count, dwell }) => {
    expect(firstLapDwell(count)).toBe(dwell);
  });
});

describe("ReadingPlayback", () => {
  it("shows a count heading as pending and fills it in place when its finding arrives", () => {
    const clock = manualClock();
    const p = new ReadingPlayback(clock);
    p.push("parsed", {
      paragraphs: paragraphs(3),
      headings: [{ number: 1, title: "Breach", first: "2" }],
      money: [{ amount: "$5", paragraph: "3" }],
    });
    clock.advance(1_000, p);
    expect(p.view.claims).toEqual([
      expect.objectContaining({
        key: "h1",
        number: 1,
        pending: true,
        ai: null,
      }),
    ]);
    expect(p.view.money).toEqual([{ amount: "$5", paragraph: "3" }]);
    p.push("part", {
      type: "count",
      index: 1,
      number: 1,
      title: "Breach of Contract",
    });
    p.push("part", { type: "count", index: 2, number: 9, title: "Numbered" });
    p.push("part", {
      type: "count",
      index: 3,
      number: null,
      title: "Unnumbered",
    });
    p.push("part", { type: "against", index: 1, against: ["Acme Inc."] });
    clock.advance(3_000, p);
    expect(
      p.view.claims.map((c) => [
        c.key,
        c.number,
        c.title,
        c.pending,
        c.against,
      ]),
    ).toEqual([
      ["h1", 1, "Breach of Contract", false, ["Acme Inc."]],
      ["a2", 9, "Numbered", false, null],
      ["a3", 3, "Unnumbered", false, null],
    ]);
  });

  it("lists a party once whatever its case, stops, commas or spacing, and sorts undated dates last", () => {
    const clock = manualClock();
    const p = new ReadingPlayback(clock);
    p.push("parsed", { paragraphs: paragraphs(2), headings: [], money: [] });
    p.push("part", { type: "party", name: "Acme, Inc.", role: "DEFENDANT" });
    p.push("part", { type: "party", name: "ACME  INC", role: "PLAINTIFF" });
    p.push("part", { type: "party", name: "Jo Smith", role: "INTERVENOR" });
    p.push("part", {
      type: "date",
      title: "Some winter",
      iso: null,
      display: "the winter of 2024",
      paragraphs: ["1"],
    });
    p.push("part", {
      type: "date",
      title: "Signed",
      iso: "2023-08-28",
      display: "August 28, 2023",
      paragraphs: ["2"],
    });
    clock.advance(5_000, p);
    expect(p.view.cast).toEqual([
      { name: "Acme, Inc.", role: "Defendant", org: true, party: true },
      { name: "Jo Smith", role: "Party", org: false, party: true },
    ]);
    expect(p.view.dates.map((d) => d.title)).toEqual(["Signed", "Some winter"]);
    expect(p.view.flash).toBe("2"); // the last finding cited paragraph 2
  });

  it("applies queued findings on consecutive ticks when the user prefers reduced motion", () => {
    const clock = manualClock(true);
    const p = new ReadingPlayback(clock);
    p.push("parsed", { paragraphs: paragraphs(2), headings: [], money: [] });
    for (let i = 0; i < 3; i++)
      p.push("part", { type: "fact", statement: `F${i}`, paragraphs: ["1"] });
    const seen: number[] = [];
    for (let i = 0; i < 3; i++) {
      clock.advance(60, p);
      seen.push(p.view.allegations);
    }
    expect(seen).toEqual([1, 2, 3]);
  });

  it("shortens each wait by the backlog, never below 70 ms", () => {
    const clock = manualClock();
    const p = new ReadingPlayback(clock);
    p.push("parsed", { paragraphs: paragraphs(2), headings: [], money: [] });
    for (let i = 0; i < 30; i++)
      p.push("part", { type: "fact", statement: `F${i}`, paragraphs: [] });
    clock.advance(60, p); // first step: 29 behind it, 150 - 29 × 22 < 70
    expect(p.view.allegations).toBe(1);
    clock.advance(60, p);
    expect(p.view.allegations).toBe(1);
    clock.advance(60, p); // 120 ms later: past the 70 ms floor
    expect(p.view.allegations).toBe(2);
  });

  it("fails with the part-way text once the queue is empty when the stream ends without a result", () => {
    const clock = manualClock();
    const p = new ReadingPlayback(clock);
    p.push("parsed", { paragraphs: paragraphs(2), headings: [], money: [] });
    p.push("part", { type: "fact", statement: "F", paragraphs: [] });
    p.end();
    clock.advance(60, p);
    expect(p.failed).toBe(false);
    clock.advance(200, p);
    expect(p.view.allegations).toBe(1);
    expect(p.error).toBe(PART_WAY);
  });

  it("stops the clock at an error event but still plays the findings already queued", () => {
    const clock = manualClock();
    const p = new ReadingPlayback(clock);
    p.push("parsed", { paragraphs: paragraphs(2), headings: [], money: [] });
    p.push("part", { type: "fact", statement: "F", paragraphs: [] });
    p.push("error", { error: "Reading refused." });
    const frozen = p.elapsed;
    clock.advance(600, p);
    expect([p.error, p.elapsed, p.view.allegations]).toEqual([
      "Reading refused.",
      frozen,
      1,
    ]);
  });

  it("tells the clock's listeners of each new second and the view's only of its changes", () => {
    const clock = manualClock();
    const p = new ReadingPlayback(clock);
    const calls = { view: 0, clock: 0 };
    p.subscribe(() => calls.view++);
    p.subscribeClock(() => calls.clock++);
    clock.advance(3_000, p); // waiting for a pleading: only the clock moves
    expect(calls).toEqual({ view: 0, clock: 3 });
    p.push("parsed", { paragraphs: paragraphs(2), headings: [], money: [] });
    clock.advance(500, p);
    expect(calls.view).toBeGreaterThan(0);
    expect(Math.floor(p.elapsed / 1000)).toBe(3);
  });

  it("plays the sample complaint to the end within 45.7 s, with progress rising to 1", () => {
    const clock = manualClock();
    const p = new ReadingPlayback(clock);
    const start = clock.time();
    p.play(sampleComplaint.events);
    let progress = 0;
    let falls = 0;
    while (!p.drained && clock.time() - start < 120_000) {
      clock.advance(60, p);
      if (p.view.progress < progress) falls += 1;
      progress = p.view.progress;
    }
    expect(p.failed).toBe(false);
    expect(falls).toBe(0);
    expect(p.view).toMatchObject({
      status: "Read",
      progress: 1,
      focus: null,
      claims: expect.any(Array),
    });
    expect(p.view.claims).toHaveLength(7);
    expect(p.view.claims.every((c) => !c.pending && c.against !== null)).toBe(
      true,
    );
    expect(p.view.allegations).toBe(30);
    expect(p.took).toBeLessThanOrEqual(45_700);
  });

  it("scales a 90 s recording to half speed: its stream ends at 45.7 s", () => {
    const clock = manualClock();
    const p = new ReadingPlayback(clock);
    const start = clock.time();
    p.play([
      {
        at: 0,
        event: "parsed",
        data: { paragraphs: paragraphs(1), headings: [], money: [] },
      },
      { at: 90_000, event: "stage", data: { stage: "saving" } },
    ]);
    clock.advance(45_000 + 580, p);
    expect(p.ended).toBe(false);
    clock.advance(180, p);
    expect(p.ended).toBe(true);
    expect(clock.time() - start).toBeGreaterThanOrEqual(45_700);
  });
});

describe("names", () => {
  it.each([
    ["Fenwick Cold Storage, Inc.", true],
    ["Darrow Refrigeration Co.", true],
    ["First Bank N.A.", true],
    ["Cedar County", true],
    ["Gideon Fenwick", false],
    ["Incognito Partnership", false],
    ["Costa Brava", false],
  ])("%s reads as an organisation: %s", (name, org) => {
    expect(entityPattern.test(name)).toBe(org);
  });

  it("normalises case, stops, commas and blanks", () => {
    expect(normaliseName("  Acme,  Inc. ")).toBe("acme inc");
  });
});

describe("partsToProposal", () => {
  it("builds counts by index, numbering the unnumbered after those so far", () => {
    const parts = [
      { type: "party", name: "Acme LLC", role: "DEFENDANT" },
      { type: "count", index: 4, number: null, title: "Fraud" },
      { type: "against", index: 4, against: ["Acme LLC"] },
      { type: "element", count: 4, title: "Falsity", paragraphs: ["3"] },
      { type: "element", count: 99, title: "Orphan", paragraphs: [] },
      { type: "person", fullName: "Jo Smith", role: null },
      { type: "fact", statement: "It rained.", paragraphs: ["2"] },
      {
        type: "date",
        title: "Signed",
        iso: "2023-01-02",
        display: "Jan 2",
        paragraphs: ["1"],
      },
      { type: "unknown" },
    ]
      .map(readPart)
      .filter((p): p is Part => p !== null);
    expect(partsToProposal(parts)).toEqual({
      parties: [{ name: "Acme LLC", role: "DEFENDANT", kind: "ENTITY" }],
      counts: [
        {
          number: 1,
          title: "Fraud",
          against: ["Acme LLC"],
          elements: [{ title: "Falsity", paragraphs: ["3"] }],
        },
      ],
      people: [{ fullName: "Jo Smith", role: null }],
      facts: [{ statement: "It rained.", paragraphs: ["2"] }],
      dates: [
        {
          title: "Signed",
          iso: "2023-01-02",
          display: "Jan 2",
          paragraphs: ["1"],
        },
      ],
    });
  });
});
