// Which of the firm's file settings a user may change.
import type { FilesSettings } from "../../shared/contract/records";

export interface FilesControls {
  /** "Keep files on the firm drive". */
  firmDrive: boolean;
  /** Where new files and drafts go, and whether AI reads firm-drive files. */
  dependents: boolean;
  /** The fingerprint select always moves; only a manager's change is saved. */
  saveFingerprint: boolean;
}

export function filesControls(
  canManage: boolean,
  settings: FilesSettings,
): FilesControls {
  return {
    firmDrive: canManage,
    dependents: canManage && settings.allowFirmDrive,
    saveFingerprint: canManage,
  };
}
