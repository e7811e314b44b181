import { describe, expect, it } from "vitest";
import type { MatterStanding } from "../contract/records";
import {
  areaVisible,
  findAreaModule,
  findItemView,
  findNavArea,
  isReadOnly,
  navAreas,
  standingBanner,
  type AreaModule,
  type ItemViewProps,
} from "./areas";

const row = (id: string) => findNavArea(id)!;
const grants =
  (...names: string[]) =>
  (name: string) =>
    names.includes(name);

describe("areaVisible", () => {
  it.each([
    { area: "gaps", outside: ["/discovery"], want: false },
    { area: "requests", outside: ["/discovery"], want: false },
    { area: "disclosures", outside: ["/discovery"], want: true },
    { area: "facts", outside: ["/fact"], want: true },
    { area: "review", outside: ["/issues"], want: false },
    { area: "issues", outside: ["/issues/suggestions"], want: true },
    { area: "overview", outside: [], want: true },
  ])("$area with $outside outside: $want", ({ area, outside, want }) => {
    expect(areaVisible(row(area), grants("ai.query"), outside)).toBe(want);
  });

  it("shows an area that needs capabilities when any one of them is granted", () => {
    expect(areaVisible(row("review"), grants())).toBe(false);
    expect(areaVisible(row("composer"), grants("time.record"))).toBe(false);
    expect(areaVisible(row("composer"), grants("composer.review"))).toBe(true);
    expect(areaVisible(row("composer"), grants("composer.read"))).toBe(true);
    expect(areaVisible(row("evidence"), grants())).toBe(true);
  });

  it("hides an area outside the practice even when its capability is granted", () => {
    expect(areaVisible(row("time"), grants("time.record"), ["/time"])).toBe(
      false,
    );
  });
});

describe("standingBanner", () => {
  const ok: MatterStanding = {
    firm: "ok",
    readOnlyUntil: null,
    suspended: false,
    closed: false,
    moduleHeld: true,
  };
  it.each([
    { standing: ok, want: null },
    {
      standing: { ...ok, suspended: true, closed: true },
      want: "Firm suspended · read-only",
    },
    {
      standing: {
        ...ok,
        firm: "read-only",
        readOnlyUntil: "2026-03-05T23:30:00Z",
      },
      want: /^Read-only until (5 Mar 2026|Mar 5, 2026) · export your case$/,
    },
    { standing: { ...ok, firm: "read-only" }, want: "Read-only" },
    {
      standing: { ...ok, firm: "closed", closed: true },
      want: "Firm closed · read-only",
    },
    { standing: { ...ok, closed: true }, want: "Case closed · read-only" },
    {
      standing: { ...ok, moduleHeld: false },
      want: "Practice module ended · read-only",
    },
  ])(
    "$standing.firm, suspended $standing.suspended, closed $standing.closed → $want",
    ({ standing, want }) => {
      const got = standingBanner(standing);
      if (want instanceof RegExp) expect(got).toMatch(want);
      else expect(got).toBe(want);
      expect(isReadOnly(standing)).toBe(want !== null);
    },
  );

  it("treats a case that has not loaded as writable", () => {
    expect(isReadOnly(undefined)).toBe(false);
  });
});

describe("the registry lookups", () => {
  const First = (_: ItemViewProps) => null;
  const Second = (_: ItemViewProps) => null;
  const Page = () => null;
  const registry: AreaModule[] = [
    { overview: { List: Page } },
    {
      facts: { List: Page, items: { fact: First } },
      issues: { items: { note: First } },
    },
    { reports: { items: { report: Second, fact: Second, note: Second } } },
  ];

  it("finds the first view of a kind in registry order", () => {
    expect(findItemView("fact", registry)).toBe(First);
    expect(findItemView("note", registry)).toBe(First);
    expect(findItemView("report", registry)).toBe(Second);
  });

  it("answers undefined for a kind or area nobody registers, including inherited names", () => {
    expect(findItemView("witness", registry)).toBeUndefined();
    expect(findItemView("toString", registry)).toBeUndefined();
    expect(findAreaModule("constructor", registry)).toBeUndefined();
    expect(findAreaModule("gaps", registry)).toBeUndefined();
  });

  it("finds an area's entry, also one without a page", () => {
    expect(findAreaModule("facts", registry)?.List).toBe(Page);
    expect(findAreaModule("reports", registry)?.List).toBeUndefined();
  });
});

describe("navAreas", () => {
  it("lists each area once, grouped in the navigator's group order", () => {
    expect(new Set(navAreas.map((a) => a.id)).size).toBe(22);
    const groups = navAreas
      .map((a) => a.group)
      .filter((g, i, all) => g !== all[i - 1]);
    expect(groups).toEqual(["Case", "Proof", "Discovery", "Work"]);
  });
});
