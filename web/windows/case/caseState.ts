// What the case window shows besides the case itself: its tabs, its panels and the sheets over
// them, as a plain state with its transitions.
import type { AskAiFocus } from "../../shared/frame/areas";
import type { QuickLookTarget } from "../../features/quicklook/QuickLook";
import {
  closeTab,
  initialTabs,
  openTab,
  stepTab,
  type CaseTab,
  type TabState,
} from "./tabs";

export type CaseSheet = "reports" | "export";
/** The read-in dialog, on a document of the case or (null) asking for one. */
export interface ReadInOpen {
  doc: { evidenceId: string; title: string } | null;
}

export interface CaseWindowState {
  tabs: TabState;
  navOpen: boolean;
  inspector: boolean;
  palette: boolean;
  switching: boolean;
  quickLook: QuickLookTarget | null;
  /** Each context's status text, by the context's key. */
  statuses: Record<string, string | null>;
  aiOpen: boolean;
  /** A question an area asked, waiting for the panel to take it. */
  aiPending: string | null;
  aiFocus: AskAiFocus | null;
  /** Files dropped on the window, waiting to be added as evidence. */
  dropped: string[] | null;
  sheet: CaseSheet | null;
  readIn: ReadInOpen | null;
  /** Grows whenever a navigation asks the active tab's content to take the keyboard. */
  focusTick: number;
}

export const initialCaseWindow: CaseWindowState = {
  tabs: initialTabs,
  navOpen: true,
  inspector: true,
  palette: false,
  switching: false,
  quickLook: null,
  statuses: {},
  aiOpen: false,
  aiPending: null,
  aiFocus: null,
  dropped: null,
  sheet: null,
  readIn: null,
  focusTick: 0,
};

export type CaseWindowEvent =
  | { type: "tabOpened"; tab: CaseTab }
  | { type: "tabActivated"; key: string }
  | { type: "tabClosed"; key: string }
  | { type: "activeTabClosed" }
  | { type: "tabStepped"; step: 1 | -1 }
  | { type: "navigatorSet"; open: boolean }
  | { type: "navigatorToggled" }
  | { type: "inspectorToggled" }
  | { type: "paletteSet"; open: boolean }
  | { type: "switchingSet"; open: boolean }
  | { type: "quickLookSet"; target: QuickLookTarget | null }
  | { type: "statusSet"; key: string; text: string | null }
  | { type: "aiAsked"; question: string; focus: AskAiFocus | null }
  | { type: "aiToggled" }
  | { type: "aiClosed" }
  | { type: "aiPendingUsed" }
  | { type: "droppedSet"; files: string[] | null }
  | { type: "sheetSet"; sheet: CaseSheet | null }
  | { type: "readInSet"; readIn: ReadInOpen | null };

const focused = (state: CaseWindowState, tabs: TabState): CaseWindowState => ({
  ...state,
  tabs,
  focusTick: state.focusTick + 1,
});

export function caseWindowReducer(
  state: CaseWindowState,
  event: CaseWindowEvent,
): CaseWindowState {
  switch (event.type) {
    // A tab opened, stepped to or handed over on a close takes the keyboard; one activated on
    // the strip leaves it on the strip.
    case "tabOpened":
      return focused(state, openTab(state.tabs, event.tab));
    case "tabActivated":
      return { ...state, tabs: { ...state.tabs, active: event.key } };
    case "tabClosed":
      return state.tabs.active === event.key
        ? focused(state, closeTab(state.tabs, event.key))
        : { ...state, tabs: closeTab(state.tabs, event.key) };
    case "activeTabClosed":
      return state.tabs.active === null
        ? state
        : focused(state, closeTab(state.tabs, state.tabs.active));
    case "tabStepped":
      return focused(state, stepTab(state.tabs, event.step));
    case "navigatorSet":
      return { ...state, navOpen: event.open };
    case "navigatorToggled":
      return { ...state, navOpen: !state.navOpen };
    case "inspectorToggled":
      return { ...state, inspector: !state.inspector };
    case "paletteSet":
      return { ...state, palette: event.open };
    case "switchingSet":
      return { ...state, switching: event.open };
    case "quickLookSet":
      return { ...state, quickLook: event.target };
    case "statusSet":
      // Pages report their status on every render; an unchanged text must not render the window.
      return state.statuses[event.key] === event.text
        ? state
        : {
            ...state,
            statuses: { ...state.statuses, [event.key]: event.text },
          };
    case "aiAsked":
      return {
        ...state,
        aiFocus: event.focus,
        aiOpen: true,
        aiPending: event.question,
      };
    case "aiToggled":
      return state.aiOpen
        ? { ...state, aiOpen: false, aiFocus: null }
        : { ...state, aiOpen: true };
    case "aiClosed":
      // Closing the panel forgets the focus an area asked about.
      return { ...state, aiOpen: false, aiFocus: null };
    case "aiPendingUsed":
      return { ...state, aiPending: null };
    case "droppedSet":
      return { ...state, dropped: event.files };
    case "sheetSet":
      return { ...state, sheet: event.sheet };
    case "readInSet":
      return { ...state, readIn: event.readIn };
  }
}
