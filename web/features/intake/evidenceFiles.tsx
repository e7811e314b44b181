// What the evidence list does with the file behind a row kept in the case folder: open it after
// its fingerprint check, show it in the folder, send its original to the service, or ask the team
// for the original when this computer does not hold it.
import { FilePlus } from "lucide-react";
import { useState } from "react";
import { getEvidenceDetail } from "../../shared/contract/evidenceDetail";
import type {
  EvidenceDetail,
  EvidenceRow,
} from "../../shared/contract/records";
import type { AreaContext } from "../../shared/frame/areas";
import { openSettingsWindow } from "../../shared/frame/services";
import {
  errorText,
  showToast,
  type ToastAction,
} from "../../shared/frame/toasts";
import { pickFiles } from "../../shared/frame/windows";
import type {
  CaseFolderOpening,
  EvidenceIntake,
} from "../../shared/kit/evidenceIntake";
import type { MenuItem } from "../../shared/kit/menuLogic";
import { AddToEvidenceDialog } from "./AddToEvidenceDialog";
import {
  caseFolderPath,
  caseFolderSupported,
  caseFolderText,
  FOLDER_NOT_SET_MESSAGE as FOLDER_NOT_SET,
  getCaseFolder,
  requestOriginalUpload,
  revealInCaseFolder,
} from "./caseFolder";
import { openFirmDriveFile, type FirmDriveOpen } from "./openFirmDriveFile";
import { enqueueOriginalUpload } from "./uploadQueue";

/** The toast for how a firm-drive file stood when it was opened; none when it simply opened. */
export function openingNotice(
  row: Pick<EvidenceRow, "code">,
  state: FirmDriveOpen["state"],
): { text: string; tone: "info" | "error" } | null {
  switch (state) {
    case "ok":
      return null;
    case "changed":
      return {
        text: `${row.code} has changed since it was added to evidence. Brivel OZT has been told.`,
        tone: "error",
      };
    case "missing":
      return {
        text: `${row.code} isn’t in the case folder on this computer.`,
        tone: "error",
      };
    case "offline":
      return { text: "The firm drive is offline.", tone: "error" };
    case "no-folder":
      return { text: FOLDER_NOT_SET, tone: "error" };
    case "browser":
      return {
        text: "Files on the firm drive open in the Brivel OZT app.",
        tone: "error",
      };
  }
}

function folderSetUp(matterId: string): ToastAction {
  return {
    label: "Set Up…",
    run: () => void openSettingsWindow("files", matterId).catch(() => {}),
  };
}

// "Open File" checks the file and then opens its item view, which shows it: the view takes the
// menu's fresh opening instead of checking (and reporting a changed file) a second time.
const REUSE_MS = 10_000;
const justOpened = new Map<string, { at: number; opened: FirmDriveOpen }>();
const openedKey = (
  matterId: string,
  item: Pick<EvidenceDetail, "id" | "sha256">,
) => JSON.stringify([matterId, item.id, item.sha256]);

/** The item view's opening of a file kept in the case folder. */
export async function openCaseFolderFile(
  matterId: string,
  item: EvidenceDetail,
  now: () => number = Date.now,
): Promise<CaseFolderOpening> {
  const key = openedKey(matterId, item);
  const kept = justOpened.get(key);
  justOpened.delete(key);
  const opened =
    kept && now() - kept.at < REUSE_MS
      ? kept.opened
      : await openFirmDriveFile(matterId, item, now);
  return {
    url: "url" in opened ? opened.url : null,
    notice: openingNotice(item, opened.state)?.text ?? null,
  };
}

/** Checks the file against its registered fingerprint; a file there to see opens as the item. */
export async function openEvidenceFile(
  ctx: AreaContext,
  row: EvidenceRow,
  title: string,
): Promise<void> {
  try {
    const item = await getEvidenceDetail(ctx.matterId, row.id);
    const opened = await openFirmDriveFile(ctx.matterId, item);
    justOpened.set(openedKey(ctx.matterId, item), { at: Date.now(), opened });
    const notice = openingNotice(row, opened.state);
    if (notice)
      showToast(notice.text, {
        tone: notice.tone,
        ...(opened.state === "no-folder"
          ? { action: folderSetUp(ctx.matterId) }
          : {}),
      });
    if (opened.state === "ok" || opened.state === "changed")
      ctx.openItem("evidence", row.id, title);
  } catch (failure) {
    showToast(errorText(failure, "The file couldn’t be opened."), {
      tone: "error",
    });
  }
}

/** Queues the file's original for the service, read from the case folder on this computer. */
async function uploadOriginal(
  matterId: string,
  row: EvidenceRow,
): Promise<void> {
  try {
    const file = row.path ? await caseFolderPath(matterId, row.path) : null;
    if (file === null) {
      showToast(FOLDER_NOT_SET, {
        tone: "error",
        action: folderSetUp(matterId),
      });
      return;
    }
    enqueueOriginalUpload(matterId, row.id, row.code, file);
  } catch (failure) {
    showToast(
      errorText(failure, "The file couldn’t be found in the case folder."),
      { tone: "error" },
    );
  }
}

async function askForOriginal(
  matterId: string,
  row: EvidenceRow,
): Promise<void> {
  try {
    const { notified } = await requestOriginalUpload(matterId, row.id);
    showToast(
      notified === 1
        ? `Asked 1 person to upload ${row.code}`
        : `Asked ${notified} people to upload ${row.code}`,
    );
  } catch (failure) {
    showToast(
      errorText(failure, "The team couldn’t be asked for the original."),
      { tone: "error" },
    );
  }
}

function reveal(matterId: string, row: EvidenceRow): void {
  if (!row.path) return;
  revealInCaseFolder(matterId, row.path).catch((failure: unknown) =>
    showToast(errorText(failure, "The case folder couldn’t be shown."), {
      tone: "error",
    }),
  );
}

/**
 * The row menu's entries for files kept in the case folder: only inside the desktop app and only
 * when every selected row is such a file; each acts on exactly one row.
 */
export function firmDriveMenu(
  ctx: AreaContext,
  rows: EvidenceRow[],
  itemTitle: (row: EvidenceRow) => string,
): MenuItem[] {
  if (
    !caseFolderSupported() ||
    rows.length === 0 ||
    rows.some((r) => r.location !== "FIRM_DRIVE")
  )
    return [];
  const row = rows.length === 1 ? rows[0] : undefined;
  const one = (act: (r: EvidenceRow) => unknown) => () =>
    void (row && act(row));
  const canUpload = ctx.can("evidence.upload") && !ctx.readOnly;
  // Without the case's folder on this computer the file cannot be reached: say so up front
  // rather than failing on every click.
  const noFolder = getCaseFolder(ctx.matterId) === null;
  const needsFolder = noFolder ? { why: FOLDER_NOT_SET } : {};
  return [
    {
      label: "Open File",
      disabled: !row || noFolder,
      ...needsFolder,
      onSelect: one((r) => openEvidenceFile(ctx, r, itemTitle(r))),
    },
    {
      label: "Show in Case Folder",
      disabled: !row?.path || noFolder,
      ...needsFolder,
      onSelect: one((r) => reveal(ctx.matterId, r)),
    },
    {
      label: "Upload to Brivel OZT",
      disabled: !row || !canUpload || noFolder,
      ...needsFolder,
      onSelect: one((r) => uploadOriginal(ctx.matterId, r)),
    },
    {
      label: "Ask for the Original",
      disabled: !row || ctx.readOnly,
      onSelect: one((r) => askForOriginal(ctx.matterId, r)),
    },
  ];
}

/** "Add Files…": the open dialog, then the add-to-evidence dialog for what was picked. */
function AddFiles({ ctx }: { ctx: AreaContext }) {
  const [picked, setPicked] = useState<string[] | null>(null);
  if (!caseFolderSupported() || !ctx.can("evidence.upload") || ctx.readOnly)
    return null;
  const pick = async () => {
    try {
      const paths = await pickFiles("Add Files to Evidence", "Add");
      if (paths.length > 0) setPicked(paths);
    } catch (failure) {
      showToast(errorText(failure, "The files couldn’t be picked."), {
        tone: "error",
      });
    }
  };
  return (
    <>
      <button
        type="button"
        className="btn secondary"
        onClick={() => void pick()}
      >
        <FilePlus aria-hidden="true" />
        Add Files…
      </button>
      {picked && (
        <AddToEvidenceDialog
          matterId={ctx.matterId}
          files={picked}
          onClose={() => setPicked(null)}
        />
      )}
    </>
  );
}

/** The intake as the evidence area reaches it. */
export const evidenceIntakeImpl: EvidenceIntake = {
  AddFiles,
  menu: firmDriveMenu,
  openFile: openCaseFolderFile,
  text: caseFolderText,
  reveal: revealInCaseFolder,
};
