// Commands the case window runs outside itself: signing out and the reporting of a failed one.
import { backend } from "../../shared/contract/backend";
import { setBackendChoice } from "../../shared/contract/settings";
import { closeForSignOut } from "../../shared/frame/closeGuard";
import { errorText, showToast } from "../../shared/frame/toasts";
import { auth, showCasesWindow } from "../../shared/frame/windows";

/** Runs a window command; its failure is told in a toast rather than lost. */
export function reportFailure(
  command: Promise<unknown>,
  fallback: string,
): void {
  command.catch((failure: unknown) =>
    showToast(errorText(failure, fallback), { tone: "error" }),
  );
}

/** Ends the session, shows the cases window and closes the case windows. */
export async function signOut(): Promise<void> {
  if (backend().can("session")) {
    try {
      await auth.signOut();
    } catch {
      // the session ends on this computer whatever the service says
    }
  }
  setBackendChoice(null);
  await showCasesWindow().catch(() => {});
  closeForSignOut();
}
