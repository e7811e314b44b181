import { describe, expect, it } from "vitest";
import type { Proposal } from "./parts";
import {
  initialChoice,
  pickCount,
  PICK_LIMITS,
  toggle,
  toggleAll,
  toPicks,
} from "./picks";

const many = (n: number): Proposal => ({
  parties: Array.from({ length: n }, (_, i) => ({
    name: `P${i}`,
    role: "DEFENDANT",
    kind: "INDIVIDUAL" as const,
  })),
  counts: [{ number: 1, title: "Fraud", against: [], elements: [] }],
  people: [],
  facts: Array.from({ length: n * 11 }, (_, i) => ({
    statement: `F${i}`,
    paragraphs: [],
  })),
  dates: [],
});

describe("review picks", () => {
  it("never sends more of a kind than the service takes, whatever is ticked", () => {
    const proposal = many(600); // 600 parties and 6,600 facts: past both limits
    let choice = initialChoice(proposal, 10);
    choice = toggle(choice, "parties", 599); // a tick past the limit is refused
    choice = toggleAll(toggleAll(choice, "facts", 6_600), "facts", 6_600); // none, then all again
    const picks = toPicks(choice, proposal, 0);
    expect(picks.parties).toHaveLength(PICK_LIMITS.parties);
    expect(picks.parties).not.toContain("P599");
    expect(picks.facts).toHaveLength(PICK_LIMITS.facts);
    expect(pickCount(choice, 0)).toBe(2 + 500 + 1 + 5_000);
  });

  it("leaves referenced documents out of the count and the picks when the filed text is not picked", () => {
    const proposal = many(1);
    const choice = { ...initialChoice(proposal, 10), pleading: false };
    expect(pickCount(choice, 3)).toBe(1 + 1 + 1 + 11);
    expect(toPicks(choice, proposal, 3)).toMatchObject({
      pleading: false,
      referenced: false,
    });
    expect(pickCount({ ...choice, pleading: true }, 3)).toBe(
      1 + 1 + 3 + 1 + 1 + 11,
    );
  });

  it("counts nothing once every box is unticked", () => {
    const proposal = many(1);
    let choice = { ...initialChoice(proposal, 0), caseDetails: false };
    for (const kind of ["parties", "counts", "facts"] as const)
      choice = toggleAll(choice, kind, proposal[kind].length);
    expect(choice.pleading).toBe(false); // no paragraphs: no filed text to keep
    expect(pickCount(choice, 2)).toBe(0);
  });
});
