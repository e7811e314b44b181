// The one layer between the interface and the case-folder commands. The folder's path differs
// from computer to computer, so it is remembered per case in local storage; outside the shell
// every operation has a fixed answer and no command is invoked.
import { apiSend, matterPath } from "../../shared/contract/api";
import { invoke } from "../../shared/contract/bridge";
import { isAppError, type AppError } from "../../shared/contract/errors";
import {
  AddedFileSchema,
  UploadRequestAnswerSchema,
  type AddedFile,
  type UploadRequestAnswer,
} from "../../shared/contract/intake";
import { lazySchema } from "../../shared/contract/lazySchema";
import { DuplicateOfSchema } from "../../shared/contract/records";
import type { RegistrationBody } from "../../shared/contract/records";
import {
  checked,
  loadSchemaLibrary,
} from "../../shared/contract/schemaLibrary";
import { readKey, removeKey, writeKey } from "../../shared/contract/storage";
import { inShell } from "../../shared/frame/platform";
import { loadDialog } from "../../shared/frame/shellAdapters";
import { createStore } from "../../shared/frame/store";

export type { AddedFile, DriveStatus } from "../../shared/contract/intake";
export { caseFolderStatus } from "../../shared/contract/driveStatus";

const folderKey = (matterId: string) => `zr.drive.${matterId}`;

/** Grows by one on every change of a stored case folder; views showing a path read it. */
export const caseFolderVersion = createStore(0);

// Another window (the settings window, a second case window) may change a folder; its storage
// event is this page's only news of it.
if (typeof window !== "undefined")
  window.addEventListener("storage", (event) => {
    if (event.key === null || event.key.startsWith("zr.drive."))
      caseFolderVersion.set((v) => v + 1);
  });

const failure = (code: string, message: string): AppError => ({
  status: 0,
  code,
  message,
});
export const NO_FOLDER_MESSAGE =
  "Choose this case’s folder on the firm drive first.";
export const NEEDS_APP_MESSAGE = "The firm drive needs the desktop app.";
export const FOLDER_NOT_SET_MESSAGE =
  "This case’s folder isn’t set on this computer.";

/** True inside the shell, where case folders can be reached. */
export const caseFolderSupported = (): boolean => inShell;

/** The stored root of the case's folder, or null (also when storage fails). */
export function getCaseFolder(matterId: string): string | null {
  return readKey(folderKey(matterId));
}

/** Stores the root (null forgets it) and tells every view showing a path. */
export function setCaseFolder(matterId: string, root: string | null): void {
  if (root === null) removeKey(folderKey(matterId));
  else writeKey(folderKey(matterId), root);
  caseFolderVersion.set((v) => v + 1);
}

/** The folder dialog, then remembering the pick in the saved list; null when cancelled. */
export async function chooseCaseFolder(): Promise<string | null> {
  if (!inShell) return null;
  const { open } = await loadDialog();
  const picked = await open({
    directory: true,
    multiple: false,
    title: "Choose the Case Folder",
    acceptLabel: "Use as Case Folder",
  });
  if (typeof picked !== "string") return null;
  await invoke("drive_allow", { root: picked });
  return picked;
}

const mimeTypes: Readonly<Record<string, string>> = {
  pdf: "application/pdf",
  png: "image/png",
  jpg: "image/jpeg",
  jpeg: "image/jpeg",
  mp3: "audio/mpeg",
  m4a: "audio/mp4",
  wav: "audio/wav",
  mp4: "video/mp4",
  mov: "video/quicktime",
  eml: "message/rfc822",
  csv: "text/csv",
  txt: "text/plain",
  docx: "application/vnd.openxmlformats-officedocument.wordprocessingml.document",
  xlsx: "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
};

/** The MIME type by the text after the last "." (the whole name without one), any case. */
export function mimeForName(name: string): string {
  const ext = name.slice(name.lastIndexOf(".") + 1).toLowerCase();
  return Object.hasOwn(mimeTypes, ext)
    ? mimeTypes[ext]!
    : "application/octet-stream";
}

export interface EvidenceFields {
  custodian: string;
  source: string;
}

/** `duplicateOf`: null, the id of the row already holding the file, or "screened" when unnamed. */
export interface RegisteredFile {
  code: string | null;
  duplicateOf: string | null;
}

/** A copy `drive_add` made, with the root it was made in, so that a retry can register it. */
export interface PlacedFile {
  root: string;
  added: AddedFile;
}

const RegisteredRowSchema = lazySchema((z) =>
  z.looseObject({
    code: z.string(),
    duplicateOf: z.unknown().optional(),
  }),
);

async function register(
  matterId: string,
  added: AddedFile,
  fields: EvidenceFields,
): Promise<RegisteredFile> {
  const record: RegistrationBody = {
    filename: added.filename,
    size: added.size,
    sha256: added.sha256,
    mimeType: mimeForName(added.filename),
    relativePath: added.relativePath,
  };
  const custodian = fields.custodian.trim();
  const source = fields.source.trim();
  if (custodian) record.custodian = custodian;
  if (source) record.source = source;
  const path = matterPath(matterId, "/evidence/register");
  try {
    // The service refuses a duplicate; the sample case (and a service that does the same)
    // answers it with the row that holds the file.
    const answer = await apiSend("POST", path, record, RegisteredRowSchema);
    return {
      code: answer.code,
      duplicateOf:
        typeof answer.duplicateOf === "string" ? answer.duplicateOf : null,
    };
  } catch (error) {
    if (!isAppError(error) || error.code !== "duplicate") throw error;
    await loadSchemaLibrary(); // the refusal may come before zod has
    const named = DuplicateOfSchema.partial().safeParse(error.duplicateOf);
    const dup = named.success ? named.data : {};
    return { code: dup.code ?? null, duplicateOf: dup.id ?? "screened" };
  }
}

/**
 * Puts a file into the case folder's "Evidence" folder (or uses it where it lies inside the
 * folder) and registers it with the service. `placed` is a copy an earlier attempt already made
 * in the same root: it is registered again instead of copying the file a second time.
 * `onPlaced` hears the copy as soon as it exists.
 */
export async function addToFirmDrive(
  matterId: string,
  file: string,
  fields: EvidenceFields,
  options: {
    placed?: PlacedFile;
    onPlaced?: (placed: PlacedFile) => void;
  } = {},
): Promise<RegisteredFile> {
  const root = getCaseFolder(matterId);
  if (root === null) throw failure("not_chosen", NO_FOLDER_MESSAGE);
  if (!inShell) throw failure("no_shell", NEEDS_APP_MESSAGE);
  let added = options.placed?.root === root ? options.placed.added : undefined;
  if (!added) {
    added = await checked(
      invoke("drive_add", { root, subfolder: "Evidence", file }),
      () => AddedFileSchema,
    );
    options.onPlaced?.({ root, added });
  }
  return register(matterId, added, fields);
}

/** The folder's root and the file's path in it, or null without a folder or a shell. */
function located(
  matterId: string,
  relativePath: string,
): { root: string; relativePath: string } | null {
  if (!inShell) return null;
  const root = getCaseFolder(matterId);
  return root === null ? null : { root, relativePath };
}

/** The file's text as extracted by the native side; empty without a folder or a shell. */
export async function caseFolderText(
  matterId: string,
  relativePath: string,
): Promise<string> {
  const at = located(matterId, relativePath);
  if (!at) return "";
  return checked(invoke("drive_text", at), (z) => z.string());
}

/** The file's SHA-256 (64 hex digits); null without a folder or a shell. */
export async function caseFolderFingerprint(
  matterId: string,
  relativePath: string,
): Promise<string | null> {
  const at = located(matterId, relativePath);
  if (!at) return null;
  return checked(invoke("drive_fingerprint", at), (z) => z.string());
}

/** The file's absolute path; null without a folder or a shell. */
export async function caseFolderPath(
  matterId: string,
  relativePath: string,
): Promise<string | null> {
  const at = located(matterId, relativePath);
  if (!at) return null;
  return checked(invoke("drive_path", at), (z) => z.string());
}

/** Shows the file's folder in the system's file browser; nothing without a folder or a shell. */
export async function revealInCaseFolder(
  matterId: string,
  relativePath: string,
): Promise<void> {
  const at = located(matterId, relativePath);
  if (at) await invoke("drive_reveal", at);
}

/** The file's text, or null when it does not exist (also without a folder or a shell). */
export async function readCaseFolderFile(
  matterId: string,
  relativePath: string,
): Promise<string | null> {
  const at = located(matterId, relativePath);
  if (!at) return null;
  return checked(
    invoke("drive_read", at).then((answer) => answer ?? null),
    (z) => z.string().nullable(),
  );
}

/** Replaces the file's text; fails without a folder or a shell. */
export async function writeCaseFolderFile(
  matterId: string,
  relativePath: string,
  text: string,
): Promise<void> {
  const at = located(matterId, relativePath);
  if (!at) throw failure("not_chosen", FOLDER_NOT_SET_MESSAGE);
  await invoke("drive_write", { ...at, text });
}

/** Asks the case's team to upload the original of a firm-drive evidence file. */
export function requestOriginalUpload(
  matterId: string,
  evidenceId: string,
): Promise<UploadRequestAnswer> {
  return apiSend(
    "POST",
    matterPath(
      matterId,
      `/evidence/${encodeURIComponent(evidenceId)}/upload-request`,
    ),
    {},
    UploadRequestAnswerSchema,
  );
}
