import { describe, expect, it } from "vitest";
import {
  groupBadge,
  groupOfActive,
  railGroups,
  romanNumeral,
  visibleAreas,
} from "./navigatorLogic";

const none = () => false;
const all = () => true;

describe("romanNumeral", () => {
  it.each([
    [1, "I"],
    [4, "IV"],
    [9, "IX"],
    [14, "XIV"],
    [39, "XXXIX"],
    [40, "XXXX"],
    [0, ""],
  ])("%i is %s", (n, want) => {
    expect(romanNumeral(n)).toBe(want);
  });
});

describe("navigator groups", () => {
  it("leaves out a group whose areas are all hidden", () => {
    expect(railGroups(visibleAreas(all))).toEqual([
      "Case",
      "Proof",
      "Discovery",
      "Work",
    ]);
    expect(railGroups(visibleAreas(none))).toEqual([
      "Case",
      "Proof",
      "Discovery",
    ]);
    const discoveryOutside = [
      "/discovery",
      "/disclosures",
      "/productions",
      "/pleadings",
    ];
    expect(railGroups(visibleAreas(all, discoveryOutside))).toEqual([
      "Case",
      "Proof",
      "Work",
    ]);
  });

  it("sums the visible badges of a group, missing ones as 0", () => {
    const badges = { evidence: 0, unresolved: 2, affidavits: 3, review: 7 };
    expect(groupBadge("Proof", visibleAreas(all), badges)).toBe(5);
    expect(groupBadge("Discovery", visibleAreas(all), badges)).toBe(0);
    expect(groupBadge("Case", visibleAreas(all), badges)).toBe(7);
    expect(groupBadge("Case", visibleAreas(none), badges)).toBe(0); // the review queue is hidden
  });

  it.each([
    { active: "people", count: null, want: "Proof" },
    { active: null, count: 3, want: "Case" },
    { active: null, count: null, want: null },
    { active: "fact:1", count: null, want: null },
  ])(
    "the active tab $active / count $count selects $want",
    ({ active, count, want }) => {
      expect(groupOfActive(active, count)).toBe(want);
    },
  );
});
