import { describe, expect, it } from "vitest";
import { matter } from "./testMatters";
import {
  filterCases,
  firmNames,
  fourthColumn,
  orderCases,
  stepSelection,
} from "./cases";

describe("orderCases", () => {
  it("lists closed cases last whatever their names, each group by name", () => {
    const list = [
      matter("c", "Calder"),
      matter("a", "Abbott", { closedAt: "2025-01-01T00:00:00Z" }),
      matter("b", "Bellamy"),
      matter("z", "Zeller", { closedAt: "2025-02-01T00:00:00Z" }),
    ];
    expect(orderCases(list).map((m) => m.id)).toEqual(["b", "c", "a", "z"]);
  });
});

describe("filterCases", () => {
  const list = [
    matter("a", "Abbott", {
      caseNumber: "2:24-cv-0101",
      caption: "Abbott v. Rowe",
    }),
    matter("b", "Bellamy", { firm: { id: "f2", name: "Quill Partners" } }),
  ];
  it.each([
    { filter: "", want: ["a", "b"] },
    { filter: "   ", want: ["a", "b"] },
    { filter: "QUILL", want: ["b"] },
    { filter: " cv-0101 ", want: ["a"] },
    { filter: "v. rowe", want: ["a"] },
    { filter: "abbott 2:24", want: ["a"] },
    { filter: "nobody", want: [] },
  ])("'$filter' keeps $want", ({ filter, want }) => {
    expect(filterCases(list, filter).map((m) => m.id)).toEqual(want);
  });
});

describe("firms", () => {
  it("heads the fourth column Firm only when the cases come from more than one firm", () => {
    const one = [matter("a", "A"), matter("b", "B")];
    const two = [
      ...one,
      matter("c", "C", { firm: { id: "f2", name: "Quill Partners" } }),
    ];
    expect(fourthColumn(one)).toBe("Court");
    expect(fourthColumn(two)).toBe("Firm");
    expect(firmNames(two)).toEqual(["Harrow & Vance LLP", "Quill Partners"]);
  });
});

describe("stepSelection", () => {
  const shown = [matter("a", "A"), matter("b", "B"), matter("c", "C")];
  it.each([
    { current: "a", step: 1, want: "b" },
    { current: "c", step: 1, want: "c" },
    { current: "a", step: -1, want: "a" },
    { current: "b", step: -1, want: "a" },
    { current: "hidden", step: 1, want: "a" },
    { current: null, step: -1, want: "a" },
  ] as const)(
    "from $current by $step selects $want",
    ({ current, step, want }) => {
      expect(stepSelection(shown, current, step)).toBe(want);
    },
  );
});
