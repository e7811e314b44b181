// Requested as the page starts, beside the main window's own code: the cases list's code when
// the launch can end on it, so that the list does not wait for the window to mount first.
import { inShell } from "../../shared/contract/bridge";
import { getBackendChoice } from "../../shared/contract/settings";
import { queryParams } from "../../shared/frame/platform";
import { mayReachCases } from "./launch";

// The cases list (with the records and the sample case it reads) is a chunk of its own: the
// sign-in and update screens need none of it. Kept here once loaded, so that a screen rendered
// after the load shows the list in its first render.
export type CasesListModule = typeof import("./CasesList");
let casesListModule: CasesListModule | null = null;

/** The cases list's module if its load has settled, else null. */
export const loadedCasesList = (): CasesListModule | null => casesListModule;

export const loadCasesList = () =>
  import("./CasesList").then((m) => (casesListModule = m));

/** Asks for the list's answers into the page's query cache, ahead of the list's first render;
 * settles when they are in or have failed. */
export function prefetchCasesList(): Promise<void> {
  return Promise.all([
    loadCasesList(),
    import("../../shared/contract/queryClient"),
  ])
    .then(([list, { queryClient }]) => list.prefetchCases(queryClient))
    .catch(() => undefined); // the list asks again as it mounts, and shows a failure
}

export function preloadCasesList(): void {
  if (
    !mayReachCases({
      inShell,
      stage: queryParams().get("stage"),
      choice: getBackendChoice(),
    })
  )
    return;
  // A failed load is reported where the list renders, which asks for the module again.
  loadCasesList().catch(() => undefined);
}
