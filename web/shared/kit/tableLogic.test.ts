import { describe, expect, it } from "vitest";
import {
  fitColumns,
  minWidthOf,
  moveTarget,
  nextSort,
  rangeOf,
  rowSorter,
  sortRows,
} from "./tableLogic";
import { matchesFilter } from "./filter";
import { moveHighlight, placeMenu, type MenuItem } from "./menuLogic";

describe("column fitting", () => {
  it.each([
    { width: "90px", want: 90 },
    { width: "minmax(120px, 1fr)", want: 240 },
    { width: "minmax( 150 , 2fr)", want: 240 },
    { width: "minmax(300px,1fr)", want: 300 },
    { width: "minmax(110px,200px)", want: 110 },
    { width: "1fr", want: 240 },
    { width: "auto", want: 0 },
  ])("the least width of $width is $want", ({ width, want }) => {
    expect(minWidthOf(width)).toBe(want);
  });

  const columns = ["200px", "minmax(120px, 1fr)", "90px", "90px", "60px"].map(
    (width, i) => ({ key: `c${i}`, width }),
  );
  const keys = (list: { key: string }[]) => list.map((c) => c.key);

  it("drops the fourth and then the third column in 400 px", () => {
    expect(keys(fitColumns(columns, 424 - 24))).toEqual(["c0", "c1", "c4"]);
  });

  it("keeps every column before the first measurement and when they fit", () => {
    expect(keys(fitColumns(columns, null))).toHaveLength(5);
    expect(keys(fitColumns(columns, 680))).toHaveLength(5);
  });

  it("never drops the first, the last or a fraction column, even when nothing fits", () => {
    expect(keys(fitColumns(columns, 10))).toEqual(["c0", "c1", "c4"]);
  });
});

describe("sorting", () => {
  const rows = [
    { id: "a", v: "Item 10" },
    { id: "b", v: null },
    { id: "c", v: "item 9" },
    { id: "d", v: "Item 9" },
    { id: "e", v: undefined },
  ];
  const ids = (list: readonly (typeof rows)[number][]) =>
    list.map((r) => r.id).join("");

  it("orders digit runs as numbers and puts nulls last in both directions", () => {
    expect(ids(sortRows(rows, (r) => r.v, 1))).toBe("cdabe");
    expect(ids(sortRows(rows, (r) => r.v, -1))).toBe("adcbe");
  });

  it.each([
    { codes: ["A-1", "A-2", "A-10"], dir: 1, want: "A-1 A-2 A-10", same: true },
    { codes: ["A-1", "A-1", "A-2"], dir: 1, want: "A-1 A-1 A-2", same: true },
    {
      codes: ["A-2", "A-10", "A-9"],
      dir: 1,
      want: "A-2 A-9 A-10",
      same: false,
    },
    {
      codes: ["A-1", "A-2", "A-10"],
      dir: -1,
      want: "A-10 A-2 A-1",
      same: false,
    },
  ] as const)(
    "sorts $codes ($dir) as $want, keeping rows already in order as they are",
    ({ codes, dir, want, same }) => {
      const list = codes.map((code) => ({ code }));
      const sorted = sortRows(list, (r) => r.code, dir);
      expect(sorted.map((r) => r.code).join(" ")).toBe(want);
      expect(sorted === list).toBe(same);
    },
  );

  // A list shown again after it changed: the sorter trusts only the very rows it found in order.
  const r = (code: string) => ({ code });
  const a1 = r("A-1");
  const a2 = r("A-2");
  const a3 = r("A-3");
  const a9 = r("A-9");
  it.each([
    {
      name: "grown in order",
      then: [a1, a2, a3, r("A-10")],
      want: "A-1 A-2 A-3 A-10",
      same: true,
    },
    {
      name: "grown with a row that goes before the end",
      then: [a1, a2, a3, a9, r("A-4")],
      want: "A-1 A-2 A-3 A-4 A-9",
      same: false,
    },
    {
      name: "grown after an early row was swapped for a later one",
      then: [a1, r("A-99"), a3, a9, r("A-10")],
      want: "A-1 A-3 A-9 A-10 A-99",
      same: false,
    },
    {
      name: "shrunk to rows out of order",
      then: [a9, a1],
      want: "A-1 A-9",
      same: false,
    },
  ])("sorts a list $name", ({ then, want, same }) => {
    const sort = rowSorter<{ code: string }>();
    const code = (row: { code: string }) => row.code;
    const first = [a1, a2, a3, a9];
    expect(sort(first, code, 1)).toBe(first);
    const sorted = sort(then, code, 1);
    expect(sorted.map(code).join(" ")).toBe(want);
    expect(sorted === then).toBe(same);
  });

  it("checks a list it knew in one direction afresh in the other", () => {
    const sort = rowSorter<{ code: string }>();
    const code = (row: { code: string }) => row.code;
    const list = [a1, a2, a3];
    sort(list, code, 1);
    expect(sort([...list, a9], code, -1).map(code)).toEqual([
      "A-9",
      "A-3",
      "A-2",
      "A-1",
    ]);
  });

  it("compares numbers as numbers", () => {
    const nums = [{ n: 10 }, { n: 9 }, { n: -1 }, { n: 100 }];
    expect(sortRows(nums, (r) => r.n, 1).map((r) => r.n)).toEqual([
      -1, 9, 10, 100,
    ]);
  });

  it("alternates on the sorted column and starts a new column ascending", () => {
    expect(nextSort(null, "a")).toEqual({ key: "a", dir: 1 });
    expect(nextSort({ key: "a", dir: 1 }, "a")).toEqual({ key: "a", dir: -1 });
    expect(nextSort({ key: "a", dir: -1 }, "a")).toEqual({ key: "a", dir: 1 });
    expect(nextSort({ key: "a", dir: -1 }, "b")).toEqual({ key: "b", dir: 1 });
  });
});

describe("selection", () => {
  const shown = ["r1", "r2", "r3", "r4"];
  it.each([
    { anchor: "r1", to: "r3", want: ["r1", "r2", "r3"] },
    { anchor: "r4", to: "r2", want: ["r4", "r3", "r2"] },
    { anchor: "hidden", to: "r2", want: ["r2"] },
    { anchor: null, to: "r2", want: ["r2"] },
  ])("a range from $anchor to $to is $want", ({ anchor, to, want }) => {
    expect(rangeOf(shown, anchor, to)).toEqual(want);
  });

  it.each([
    { key: "ArrowUp" as const, from: -1, want: 0 },
    { key: "ArrowDown" as const, from: -1, want: 0 },
    { key: "ArrowDown" as const, from: 3, want: 3 },
    { key: "ArrowUp" as const, from: 0, want: 0 },
    { key: "End" as const, from: 1, want: 3 },
    { key: "Home" as const, from: 2, want: 0 },
  ])("$key from $from lands on $want", ({ key, from, want }) => {
    expect(moveTarget(key, from, 4)).toBe(want);
  });
});

describe("context menu placement and highlight", () => {
  it("moves a menu opened 10 px from the right edge to end 6 px inside", () => {
    expect(placeMenu(990, 100, 220, 120, 1000, 800)).toEqual({
      left: 774,
      top: 100,
    });
  });

  it("opens upwards near the bottom but never above 6 px from the top", () => {
    expect(placeMenu(10, 700, 220, 200, 1000, 800)).toEqual({
      left: 10,
      top: 500,
    });
    expect(placeMenu(10, 100, 220, 780, 1000, 800)).toEqual({
      left: 10,
      top: 6,
    });
  });

  const item = (label: string, disabled = false): MenuItem => ({
    label,
    disabled,
    onSelect: () => {},
  });

  it("skips separators and disabled entries and wraps around", () => {
    const items = [
      item("Open"),
      "sep",
      item("Quick Look", true),
      item("Delete"),
    ] as MenuItem[];
    expect(moveHighlight(items, -1, 1)).toBe(0);
    expect(moveHighlight(items, -1, -1)).toBe(3);
    expect(moveHighlight(items, 0, 1)).toBe(3);
    expect(moveHighlight(items, 3, 1)).toBe(0);
  });

  it("highlights nothing when nothing is enabled", () => {
    expect(moveHighlight(["sep", item("Open", true)], -1, 1)).toBe(-1);
  });
});

describe("matchesFilter", () => {
  it.each([
    { filter: "  ", values: [null], want: true },
    { filter: "memo", values: ["Board MEMO"], want: true },
    { filter: " 12 ", values: [null, 3120], want: true },
    { filter: "null", values: [null, undefined], want: false },
    { filter: "x", values: [], want: false },
  ])("$filter against $values is $want", ({ filter, values, want }) => {
    expect(matchesFilter(filter, ...values)).toBe(want);
  });
});
