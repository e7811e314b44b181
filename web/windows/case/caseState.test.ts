import { describe, expect, it } from "vitest";
import {
  caseWindowReducer,
  initialCaseWindow,
  type CaseWindowEvent,
  type CaseWindowState,
} from "./caseState";

const focus = { evidenceId: "e1", label: "CAL-0101" };
const asked: CaseWindowState = {
  ...initialCaseWindow,
  aiOpen: true,
  aiPending: "Who signed it?",
  aiFocus: focus,
};

describe("caseWindowReducer", () => {
  it.each<{
    name: string;
    from: CaseWindowState;
    event: CaseWindowEvent;
    want: Partial<CaseWindowState>;
  }>([
    {
      name: "an area's question opens the panel on its focus",
      from: initialCaseWindow,
      event: { type: "aiAsked", question: "Who signed it?", focus },
      want: { aiOpen: true, aiPending: "Who signed it?", aiFocus: focus },
    },
    {
      name: "toggling an open panel closes it and forgets the focus",
      from: asked,
      event: { type: "aiToggled" },
      want: { aiOpen: false, aiFocus: null, aiPending: "Who signed it?" },
    },
    {
      name: "toggling a closed panel opens it without a focus",
      from: initialCaseWindow,
      event: { type: "aiToggled" },
      want: { aiOpen: true, aiFocus: null },
    },
    {
      name: "closing the active tab hands over to the next",
      from: initialCaseWindow,
      event: { type: "activeTabClosed" },
      want: {
        tabs: {
          ...initialCaseWindow.tabs,
          tabs: [initialCaseWindow.tabs.tabs[1]!],
          active: "evidence",
        },
      },
    },
    {
      name: "a status is stored under its key beside the others",
      from: { ...initialCaseWindow, statuses: { ai: "Thinking" } },
      event: { type: "statusSet", key: "overview", text: "Three selected" },
      want: { statuses: { ai: "Thinking", overview: "Three selected" } },
    },
  ])("$name", ({ from, event, want }) => {
    expect(caseWindowReducer(from, event)).toMatchObject(want);
  });

  // The window re-renders only on a new state; these events come often and change nothing.
  it.each<{ name: string; from: CaseWindowState; event: CaseWindowEvent }>([
    {
      name: "an unchanged status",
      from: { ...initialCaseWindow, statuses: { overview: "Three selected" } },
      event: { type: "statusSet", key: "overview", text: "Three selected" },
    },
    {
      name: "closing the active tab with none active",
      from: { ...initialCaseWindow, tabs: { tabs: [], active: null } },
      event: { type: "activeTabClosed" },
    },
  ])("keeps the same state for $name", ({ from, event }) => {
    expect(caseWindowReducer(from, event)).toBe(from);
  });
});
