// The case-folder calls the Files pane makes, through the bridge: the folder remembered per case
// on this computer, the folder dialog and the folder's status.
import { z } from "zod";
import { invoke } from "../contract/bridge";
import { isAppError } from "../contract/errors";
import { readKey, removeKey, writeKey } from "../contract/storage";
import { inShell } from "../frame/platform";
import { storageKeys } from "../frame/prefs";
import { loadDialog } from "../frame/shellAdapters";
import { createStore } from "../frame/store";

/** Counts every change of a case folder, so views derived from one re-read it. */
export const caseFolderVersion = createStore(0);

export const getCaseFolder = (matterId: string): string | null => readKey(storageKeys.drive(matterId));

export function setCaseFolder(matterId: string, root: string | null): void {
  if (root === null) removeKey(storageKeys.drive(matterId));
  else writeKey(storageKeys.drive(matterId), root);
  caseFolderVersion.set((n) => n + 1);
}

/** The folder dialog, then the folder allowed for this and later runs; null when cancelled. */
export async function chooseCaseFolder(): Promise<string | null> {
  if (!inShell) return null;
  const { open } = await loadDialog();
  const picked = await open({ directory: true, multiple: false });
  if (typeof picked !== "string") return null;
  await invoke("drive_allow", { root: picked });
  return picked;
}

const DriveStatusSchema = z.looseObject({
  online: z.boolean(),
  writable: z.boolean(),
  files: z.number(),
  bytes: z.number(),
});
export type DriveStatus = z.infer<typeof DriveStatusSchema>;

const unreachable: DriveStatus = { online: false, writable: false, files: 0, bytes: 0 };

/** A folder not allowed in this run reads as unreachable; other failures reach the caller. */
export async function caseFolderStatus(root: string): Promise<DriveStatus> {
  if (!inShell) return unreachable;
  try {
    return DriveStatusSchema.parse(await invoke("drive_status", { root }));
  } catch (failure) {
    if (isAppError(failure) && failure.code === "not_chosen") return unreachable;
    throw failure;
  }
}
