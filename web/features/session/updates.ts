// In-app updates through the shell's update facility: the daily check at launch, the "is ready"
// announcement, and the install that restarts the program. Only these functions start a check
// or an install.
import { inShell } from "../../shared/contract/bridge";
import { readKey, writeKey } from "../../shared/contract/storage";
import type { Update } from "../../shared/frame/adapters/update";
import { storageKeys } from "../../shared/frame/prefs";
import { loadProcess, loadUpdate } from "../../shared/frame/shellAdapters";
import { createStore } from "../../shared/frame/store";
import { errorText, showToast } from "../../shared/frame/toasts";

/** The launch check runs only when the last completed check is at least this old. */
export const CHECK_PERIOD_MS = 86_400_000;
/** How long the "is ready" toast stays. */
export const ANNOUNCE_MS = 20_000;

/** What a check found, as callers see it. */
export interface PendingUpdate {
  version: string;
  notes: string | null;
}

/** The facility's handle of the update the last check found; lives as long as the page. */
export const pendingUpdate = createStore<Update | null>(null);

const summary = (update: Update): PendingUpdate => ({
  version: update.version,
  notes: update.notes ?? null,
});

/** One check; a failure propagates and leaves the check time unchanged. None outside the shell. */
export async function checkForUpdate(): Promise<PendingUpdate | null> {
  if (!inShell) return null;
  const { check } = await loadUpdate();
  const found = await check();
  pendingUpdate.set(found);
  writeKey(storageKeys.updatesLastCheck, String(Date.now()));
  return found ? summary(found) : null;
}

function lastCheck(): number {
  const value = Number(readKey(storageKeys.updatesLastCheck) ?? "");
  return Number.isFinite(value) ? value : 0;
}

/** The launch check: at most once a day, silent unless it finds an update. */
export async function dailyUpdateCheck(): Promise<void> {
  if (!inShell) return;
  if (Date.now() - lastCheck() < CHECK_PERIOD_MS) return;
  try {
    const found = await checkForUpdate();
    if (found) announceUpdate(found);
  } catch {
    // a failed launch check says nothing; the unchanged check time makes the next launch try again
  }
}

/** The toast whose action installs the update. */
export function announceUpdate(update: PendingUpdate): void {
  showToast(`Brivel OZT ${update.version} is ready`, {
    ms: ANNOUNCE_MS,
    action: { label: "Restart to Update", run: () => void installUpdate() },
  });
}

/** Downloads and installs the pending update (checking first when none is held), then restarts. */
export async function installUpdate(): Promise<void> {
  if (!pendingUpdate.get()) {
    try {
      await checkForUpdate();
    } catch (failure) {
      // Said aloud: the button that was pressed must not simply do nothing.
      showToast(errorText(failure, "Couldn’t check for updates."), {
        tone: "error",
      });
      return;
    }
  }
  const update = pendingUpdate.get();
  if (!update) {
    showToast("Brivel OZT is up to date");
    return;
  }
  showToast(`Downloading Brivel OZT ${update.version}…`);
  try {
    await update.downloadAndInstall();
    const { relaunch } = await loadProcess();
    await relaunch();
  } catch (failure) {
    showToast(errorText(failure, "The update didn’t install."), {
      tone: "error",
    });
  }
}
