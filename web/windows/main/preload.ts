// Requested as the page starts, beside the main window's own code: the cases list's code when
// the launch can end on it, so that the list does not wait for the window to mount first.
import { inShell } from "../../shared/contract/bridge";
import { getBackendChoice } from "../../shared/contract/settings";
import { queryParams } from "../../shared/frame/platform";
import { mayReachCases } from "./launch";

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
  import("./CasesList").catch(() => undefined);
}
