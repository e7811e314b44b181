import { useQuery } from "@tanstack/react-query";
import { HardDrive } from "lucide-react";
import { driveStatusQuery } from "../../shared/contract/driveStatus";
import { filesSettingsQuery } from "../../shared/contract/filesSettings";
import type { DriveStatus } from "../../shared/contract/intake";
import { inShell } from "../../shared/frame/platform";
import { openSettingsWindow } from "../../shared/frame/services";
import { useStore } from "../../shared/frame/store";
import { caseFolderVersion, getCaseFolder } from "./caseFolder";
import "./intake.css";

export const DRIVE_STATUS_POLL_MS = 60_000;

/** The chip's text: whether a folder is set and, once known, whether it can be reached. */
export function firmDriveChipText(
  root: string | null,
  status: DriveStatus | undefined,
): string {
  if (root === null) return "Set up firm drive";
  if (!status) return "Firm drive";
  return status.online ? "Firm drive online" : "Firm drive offline";
}

/** The status bar's case-folder chip; a click opens the settings at the case's files. */
export function FirmDriveChip({ matterId }: { matterId: string }) {
  // Outside the shell the chip never shows, so nothing is asked there.
  const settings = useQuery({
    ...filesSettingsQuery(matterId),
    enabled: inShell,
  });
  useStore(caseFolderVersion);
  const root = getCaseFolder(matterId);
  const status = useQuery({
    ...driveStatusQuery(root ?? ""),
    enabled: inShell && root !== null,
    refetchInterval: DRIVE_STATUS_POLL_MS,
  });
  if (!inShell || settings.data?.allowFirmDrive !== true) return null;
  const offline = root !== null && status.data?.online === false;
  return (
    <button
      type="button"
      className="status-piece"
      title={root ?? undefined}
      onClick={() => void openSettingsWindow("files", matterId).catch(() => {})}
    >
      <HardDrive className={offline ? "danger" : undefined} aria-hidden />
      {firmDriveChipText(root, status.data)}
    </button>
  );
}
