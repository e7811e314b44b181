// Which window this page is, read from the query string once at load.
import { windowLabel } from "../shared/contract/bridge";
import { afterRestoreAsked, startLaunch } from "../windows/main/earlyLaunch";
import { preloadCasesList } from "../windows/main/preload";

export type ViewChoice =
  | { view: "case"; matter: string }
  | { view: "item"; matter: string; kind: string; id: string }
  | { view: "prefs" }
  | { view: "newcase" }
  | { view: "main" };

/** A page either shows a window's view or is the spare, waiting to be given one. */
export type PageChoice = ViewChoice | { view: "spare" };

/**
 * First match wins; an incomplete case or item query shows the main window. Only a window the
 * program keeps as its spare (no label yet) waits as one.
 */
export function pickView(params: URLSearchParams): PageChoice {
  const view = params.get("view");
  const matter = params.get("matter");
  if (view === "spare" && windowLabel() === "") return { view };
  if (view === "case" && matter !== null) return { view, matter };
  if (view === "item" && matter !== null) {
    const kind = params.get("kind");
    const id = params.get("id");
    if (kind !== null && id !== null) return { view, matter, kind, id };
  }
  if (view === "prefs") return { view };
  if (view === "newcase") return { view };
  return { view: "main" };
}

/** Each window's code, a chunk of its own; a second call answers the same module. */
export const viewChunks = {
  main: () => import("../windows/main/MainWindow"),
  case: () => import("./CaseWindow"),
  item: () => import("./ItemWindow"),
  prefs: () => import("../windows/settings/SettingsWindow"),
  newcase: () => import("../windows/newcase/NewCaseWindow"),
} satisfies Record<ViewChoice["view"], () => Promise<unknown>>;

/**
 * Starts the download of the chosen window's code; rendering it later awaits the same load. The
 * main window's launch starts first, and its code (which brings React) once the launch has
 * asked for the restore: its questions to the server are the longest wait.
 */
export function preloadView(choice: ViewChoice): void {
  // A failed load is reported where the view renders, which asks for the module again.
  if (choice.view !== "main") {
    viewChunks[choice.view]().catch(() => undefined);
    return;
  }
  startLaunch();
  void afterRestoreAsked().then(() => {
    viewChunks.main().catch(() => undefined);
    preloadCasesList();
  });
}
