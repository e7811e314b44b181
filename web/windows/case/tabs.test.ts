import { describe, expect, it } from "vitest";
import {
  areaTab,
  closeTab,
  countOfTab,
  focusOfTab,
  initialTabs,
  itemTab,
  openTab,
  stepTab,
  windowTitle,
  type TabState,
} from "./tabs";

const keys = (s: TabState) => s.tabs.map((t) => t.key);
const three: TabState = {
  tabs: [
    areaTab("overview"),
    areaTab("evidence"),
    itemTab("fact", "f1", "Fact 1"),
  ],
  active: "evidence",
};

describe("tabs", () => {
  it("starts with Overview and Evidence, Overview active", () => {
    expect(keys(initialTabs)).toEqual(["overview", "evidence"]);
    expect(initialTabs.active).toBe("overview");
    expect(initialTabs.tabs.map((t) => t.title)).toEqual([
      "Overview",
      "Evidence",
    ]);
  });

  it("activates an open tab in its place with its first title", () => {
    const s = openTab(three, itemTab("fact", "f1", "Renamed"));
    expect(keys(s)).toEqual(keys(three));
    expect(s.active).toBe("fact:f1");
    expect(s.tabs[2]!.title).toBe("Fact 1");
    const added = openTab(s, areaTab("counts"));
    expect(keys(added)).toEqual(["overview", "evidence", "fact:f1", "counts"]);
    expect(added.active).toBe("counts");
  });

  it.each([
    { close: "evidence", active: "evidence", want: "fact:f1" },
    { close: "fact:f1", active: "fact:f1", want: "evidence" },
    { close: "overview", active: "fact:f1", want: "fact:f1" },
    { close: "nope", active: "evidence", want: "evidence" },
  ])(
    "closing $close with $active active leaves $want active",
    ({ close, active, want }) => {
      expect(closeTab({ ...three, active }, close).active).toBe(want);
    },
  );

  it("leaves no active tab when the only tab closes", () => {
    const s = closeTab(
      { tabs: [areaTab("overview")], active: "overview" },
      "overview",
    );
    expect(s).toEqual({ tabs: [], active: null });
    expect(stepTab(s, 1)).toEqual(s);
  });

  it.each([
    { active: "fact:f1", step: 1 as const, want: "overview" },
    { active: "overview", step: -1 as const, want: "fact:f1" },
    { active: "overview", step: 1 as const, want: "evidence" },
  ])("steps $step from $active to $want", ({ active, step, want }) => {
    expect(stepTab({ ...three, active }, step).active).toBe(want);
  });

  it("derives the Ask AI focus from person, count, evidence and fact tabs only", () => {
    expect(focusOfTab(itemTab("witness", "w1", "Dana Moss"))).toEqual({
      personId: "w1",
      label: "Dana Moss",
    });
    expect(focusOfTab(itemTab("person", "p1", "Ray"))).toEqual({
      personId: "p1",
      label: "Ray",
    });
    expect(focusOfTab(itemTab("count", "2", "Count II"))).toEqual({
      countId: "2",
      label: "Count II",
    });
    expect(focusOfTab(itemTab("evidence", "cal-1", "CAL-1"))).toEqual({
      evidenceId: "cal-1",
      label: "CAL-1",
    });
    expect(focusOfTab(itemTab("fact", "f1", "Fact"))).toEqual({
      factId: "f1",
      label: "Fact",
    });
    expect(focusOfTab(itemTab("issue", "i1", "Issue"))).toBeNull();
    expect(focusOfTab(areaTab("people"))).toBeNull();
    expect(focusOfTab(undefined)).toBeNull();
  });

  it.each([
    { tab: itemTab("count", "14", "XIV Fraud"), want: 14 },
    { tab: itemTab("count", "new", "Draft"), want: null },
    { tab: itemTab("evidence", "3", "E-3"), want: null },
    { tab: areaTab("counts"), want: null },
    { tab: undefined, want: null },
  ])("takes count $want from $tab.key", ({ tab, want }) => {
    expect(countOfTab(tab)).toBe(want);
  });

  it("titles the window with the case and the active tab", () => {
    expect(windowTitle("Calder", areaTab("evidence"))).toBe(
      "Calder — Evidence",
    );
    expect(windowTitle("Calder", undefined)).toBe("Calder");
  });
});
