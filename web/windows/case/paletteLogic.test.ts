import { describe, expect, it } from "vitest";
import type { Matter } from "../../shared/contract/records";
import { visibleAreas } from "./navigatorLogic";
import { paletteResults, switchCaseRows } from "./paletteLogic";

const firm = { id: "f", name: "Firm" };
const matter = (
  id: string,
  name: string,
  extra: Partial<Matter> = {},
): Matter => ({
  id,
  name,
  caption: `${name} caption`,
  court: null,
  caseNumber: null,
  role: "ATTORNEY",
  closedAt: null,
  firm,
  ...extra,
});
const evidence = Array.from({ length: 12 }, (_, i) => ({
  id: `e${i}`,
  code: `CAL-${i}`,
  title: `Exhibit ${i}`,
}));
const matters = [
  matter("here", "Here"),
  ...Array.from({ length: 7 }, (_, i) => matter(`m${i}`, `Case ${i}`)),
];
const all = visibleAreas(() => true);

const titles = (q: string) =>
  paletteResults(q, all, evidence, matters, "here").map((g) => [
    g.title,
    g.rows.length,
  ]);

describe("paletteResults", () => {
  it("shows only the first 8 areas for an empty query", () => {
    expect(titles("  ")).toEqual([["Go to", 8]]);
  });

  it("limits a query to 6 areas, 8 evidence rows and 5 other cases", () => {
    expect(titles("e")).toEqual([
      ["Go to", 6],
      ["Evidence", 8],
      ["Cases", 5],
    ]);
  });

  it("matches evidence by code and title together and cases by name and number, never the current one", () => {
    const q = (text: string) =>
      paletteResults(
        text,
        all,
        evidence,
        [
          matter("here", "Norwood"),
          matter("x", "Other", { caseNumber: "24-CV-9" }),
        ],
        "here",
      );
    expect(q("cal-3 exhibit 3")[0]!.rows).toEqual([
      { kind: "evidence", row: evidence[3] },
    ]);
    expect(q("norwood")).toEqual([]);
    expect(q("other 24-cv")[0]!.title).toBe("Cases");
  });

  it("offers only the areas the case shows", () => {
    const hidden = paletteResults(
      "gaps",
      visibleAreas(() => true, ["/discovery"]),
      [],
      [],
      "here",
    );
    expect(hidden).toEqual([]);
  });
});

describe("switchCaseRows", () => {
  const list = [
    matter("c", "Bravo", { closedAt: "2025-01-01" }),
    matter("b", "charlie", { court: "Marlow County" }),
    matter("a", "Alpha", { caseNumber: "22-CV-1" }),
  ];
  it("puts open cases first, each part by name", () => {
    expect(switchCaseRows(list, "").map((m) => m.name)).toEqual([
      "Alpha",
      "charlie",
      "Bravo",
    ]);
  });
  it.each([
    { filter: "marlow", want: ["charlie"] },
    { filter: " 22-cv ", want: ["Alpha"] },
    { filter: "BRAVO CAP", want: ["Bravo"] },
    { filter: "nothing", want: [] },
  ])("filter $filter keeps $want", ({ filter, want }) => {
    expect(switchCaseRows(list, filter).map((m) => m.name)).toEqual(want);
  });
});
