// Opening an evidence file kept in the case folder: where it stands (folder unset, offline,
// missing, changed since it was registered) and, when it can be shown, its web-view address.
import { apiSend, matterPath } from "../../shared/contract/api";
import { getFilesSettings } from "../../shared/contract/filesSettings";
import { invoke } from "../../shared/contract/bridge";
import { assetUrl } from "../../shared/contract/evidenceFile";
import type {
  EvidenceDetail,
  FilesSettings,
} from "../../shared/contract/records";
import { isAppError } from "../../shared/contract/errors";
import {
  checked,
  loadSchemaLibrary,
} from "../../shared/contract/schemaLibrary";
import { inShell } from "../../shared/frame/platform";
import { getCaseFolder } from "./caseFolder";
import { fingerprintFresh, recordFingerprint } from "./fingerprints";

export type FirmDriveOpen =
  | { state: "browser" | "no-folder" | "missing" | "offline" }
  | { state: "ok"; url: string }
  | { state: "changed"; url: string; found: string };

type FirmDriveItem = Pick<EvidenceDetail, "id" | "path" | "sha256">;

function reportMismatch(
  matterId: string,
  evidenceId: string,
  found: string,
): void {
  const path = matterPath(
    matterId,
    `/evidence/${encodeURIComponent(evidenceId)}/fingerprint-mismatch`,
  );
  // Never awaited: the user sees the file at once, and a failed report changes nothing for them.
  void apiSend("POST", path, { found }).catch(() => {});
}

/** Keeps the root in the saved list; false when it is no folder now or not allowed in this run. */
async function folderThere(root: string): Promise<boolean> {
  try {
    await Promise.all([invoke("drive_allow", { root }), loadSchemaLibrary()]);
    return true;
  } catch (error) {
    if (
      isAppError(error) &&
      (error.code === "offline" || error.code === "not_chosen")
    )
      return false;
    throw error;
  }
}

/**
 * Decides how a firm-drive evidence file stands and, for "ok" and "changed", gives its address.
 * A gone or unreadable file is "missing", never an error; a failure of `drive_allow` other than
 * an unreachable or unchosen folder, or of `drive_path`, rejects.
 */
export async function openFirmDriveFile(
  matterId: string,
  item: FirmDriveItem,
  now: () => number = Date.now,
): Promise<FirmDriveOpen> {
  if (!inShell) return { state: "browser" };
  const root = getCaseFolder(matterId);
  if (root === null) return { state: "no-folder" };
  if (!item.path) return { state: "missing" };
  const at = { root, relativePath: item.path };
  // The settings are read while the folder is asked after: both are needed, neither changes
  // what the other answers.
  const settingsRead: Promise<FilesSettings | null> = getFilesSettings(
    matterId,
  ).catch(() => null);
  // drive_allow looks at the root alone; the folder's status would count every file below it,
  // which costs in proportion to the folder (minutes on a share) and tells an opening nothing.
  if (!(await folderThere(root))) return { state: "offline" };

  const settings = await settingsRead;
  const address = async () =>
    assetUrl(await checked(invoke("drive_path", at), (z) => z.string()));
  if (
    settings?.fingerprintCheck === "DAILY" &&
    fingerprintFresh(matterId, item.id, item.sha256, now())
  )
    return { state: "ok", url: await address() };

  // The address is asked for while the file is hashed; it only counts once the hash is in.
  const addressed = address();
  addressed.catch(() => {});
  let found: string;
  try {
    found = await checked(invoke("drive_fingerprint", at), (z) => z.string());
  } catch {
    return { state: "missing" };
  }
  const url = await addressed;
  if (found !== item.sha256) {
    reportMismatch(matterId, item.id, found);
    return { state: "changed", url, found };
  }
  recordFingerprint(matterId, item.id, found, now());
  return { state: "ok", url };
}
