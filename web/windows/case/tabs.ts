// The case window's tab list as a plain state with its transitions; the window renders it.
import { findNavArea, type AskAiFocus } from "../../shared/frame/areas";

export type CaseTab =
  | { key: string; kind: "area"; area: string; title: string }
  | { key: string; kind: "item"; item: string; id: string; title: string };

export interface TabState {
  tabs: CaseTab[];
  active: string | null;
}

export function areaTab(area: string): CaseTab {
  return {
    key: area,
    kind: "area",
    area,
    title: findNavArea(area)?.label ?? area,
  };
}

export function itemTab(item: string, id: string, title: string): CaseTab {
  return { key: `${item}:${id}`, kind: "item", item, id, title };
}

/** A new window: Overview and Evidence, Overview active. */
export const initialTabs: TabState = {
  tabs: [areaTab("overview"), areaTab("evidence")],
  active: "overview",
};

/** Appends the tab unless one with its key is open (that one keeps its place and title); activates it. */
export function openTab(state: TabState, tab: CaseTab): TabState {
  const open = state.tabs.some((t) => t.key === tab.key);
  return { tabs: open ? state.tabs : [...state.tabs, tab], active: tab.key };
}

/** Removes the tab; a closed active tab hands over to the tab now at its place, else the last. */
export function closeTab(state: TabState, key: string): TabState {
  const at = state.tabs.findIndex((t) => t.key === key);
  if (at < 0) return state;
  const tabs = state.tabs.filter((t) => t.key !== key);
  if (state.active !== key) return { tabs, active: state.active };
  const next = tabs[at] ?? tabs.at(-1);
  return { tabs, active: next ? next.key : null };
}

/** The next (+1) or previous (−1) tab, wrapping at both ends. */
export function stepTab(state: TabState, step: 1 | -1): TabState {
  const n = state.tabs.length;
  if (n === 0) return state;
  const found = state.tabs.findIndex((t) => t.key === state.active);
  // With no active tab, "next" starts at the first tab and "previous" at the last.
  const at = found >= 0 ? found : step === 1 ? -1 : 0;
  return { ...state, active: state.tabs[(at + step + n) % n]!.key };
}

export function activeTab(state: TabState): CaseTab | undefined {
  return state.tabs.find((t) => t.key === state.active);
}

/** The focus the Ask AI panel gets from the active item tab, when it names a person, count, evidence or fact. */
export function focusOfTab(tab: CaseTab | undefined): AskAiFocus | null {
  if (!tab || tab.kind !== "item") return null;
  const label = tab.title;
  switch (tab.item) {
    case "witness":
    case "person":
      return { personId: tab.id, label };
    case "count":
      return { countId: tab.id, label };
    case "evidence":
      return { evidenceId: tab.id, label };
    case "fact":
      return { factId: tab.id, label };
    default:
      return null;
  }
}

/** The number of the count the tab shows, or null for another tab or an id that is no number. */
export function countOfTab(tab: CaseTab | undefined): number | null {
  if (tab?.kind !== "item" || tab.item !== "count") return null;
  const n = Number(tab.id);
  return Number.isFinite(n) ? n : null;
}

/** "<case name> — <tab title>", or the case name alone with no active tab. */
export function windowTitle(
  caseName: string,
  tab: CaseTab | undefined,
): string {
  return tab ? `${caseName} — ${tab.title}` : caseName;
}
