// The case window's menu: what each id the native menu (or its keyboard stand-in) sends does.
import type { CaseWindowEvent } from "./caseState";

type Theme = "system" | "light" | "dark";

/** What a menu command may read of the window and do to it. */
export interface CaseMenuContext {
  /** The case has loaded. */
  loaded: boolean;
  readInOk: boolean;
  activeTab: string | null;
  can(capability: string): boolean;
  dispatch(event: CaseWindowEvent): void;
  openArea(area: string): void;
  openAuditLog(): void;
  closeWindow(): void;
  signOut(): void;
  print(): void;
  undo(): void;
  redo(): void;
  reload(): void;
  setTheme(theme: Theme): void;
}

type MenuHandler = (ctx: CaseMenuContext) => void;

const area =
  (name: string): MenuHandler =>
  (ctx) =>
    ctx.openArea(name);
const theme =
  (name: Theme): MenuHandler =>
  (ctx) =>
    ctx.setTheme(name);
const whenLoaded =
  (event: CaseWindowEvent): MenuHandler =>
  (ctx) => {
    if (ctx.loaded) ctx.dispatch(event);
  };

export const caseMenu: Readonly<Record<string, MenuHandler>> = {
  "case.overview": area("overview"),
  "case.counts": area("counts"),
  "case.facts": area("facts"),
  "case.evidence": area("evidence"),
  "case.witnesses": area("witnesses"),
  "case.timeline": area("timeline"),
  "edit.find": whenLoaded({ type: "paletteSet", open: true }),
  "file.reports": whenLoaded({ type: "sheetSet", sheet: "reports" }),
  "file.export_case": whenLoaded({ type: "sheetSet", sheet: "export" }),
  "file.read_in": (ctx) => {
    if (ctx.readInOk)
      ctx.dispatch({ type: "readInSet", readIn: { doc: null } });
  },
  "file.print": (ctx) => ctx.print(),
  "window.audit": (ctx) => {
    if (ctx.can("audit.read")) ctx.openAuditLog();
  },
  "edit.undo": (ctx) => ctx.undo(),
  "edit.redo": (ctx) => ctx.redo(),
  "view.ask_ai": (ctx) => {
    if (ctx.can("assistant.panel")) ctx.dispatch({ type: "aiToggled" });
  },
  // The last tab closed, the shortcut closes the window.
  "file.close_tab": (ctx) => {
    if (ctx.activeTab !== null) ctx.dispatch({ type: "activeTabClosed" });
    else ctx.closeWindow();
  },
  "file.close_window": (ctx) => ctx.closeWindow(),
  "file.sign_out": (ctx) => ctx.signOut(),
  "view.navigator": (ctx) => ctx.dispatch({ type: "navigatorToggled" }),
  "view.inspector": (ctx) => ctx.dispatch({ type: "inspectorToggled" }),
  "view.reload": (ctx) => ctx.reload(),
  "view.theme.system": theme("system"),
  "view.theme.light": theme("light"),
  "view.theme.dark": theme("dark"),
  "window.next_tab": (ctx) => ctx.dispatch({ type: "tabStepped", step: 1 }),
  "window.prev_tab": (ctx) => ctx.dispatch({ type: "tabStepped", step: -1 }),
};

/** Runs the id's command; an id the case window has no use for does nothing. */
export function runCaseMenu(id: string, ctx: CaseMenuContext): void {
  if (Object.hasOwn(caseMenu, id)) caseMenu[id]!(ctx);
}
