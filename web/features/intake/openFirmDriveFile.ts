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
import { checked } from "../../shared/contract/schemaLibrary";
import { inShell } from "../../shared/frame/platform";
import { caseFolderStatus, getCaseFolder } from "./caseFolder";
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

/**
 * Decides how a firm-drive evidence file stands and, for "ok" and "changed", gives its address.
 * A gone or unreadable file is "missing", never an error; a failure of `drive_allow`,
 * `drive_path` or of the status other than "not chosen" rejects.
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
  if (!(await caseFolderStatus(root)).online) return { state: "offline" };
  await invoke("drive_allow", { root });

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
