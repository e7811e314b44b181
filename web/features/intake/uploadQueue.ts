// The window's upload queue: files added to a case's evidence go to the service or into the
// case folder, at most two at a time, in the order they were queued. Progress and results live
// in `uploadList`; the status bar, the popover and one system notification show them.
import { backend } from "../../shared/contract/backend";
import { invoke, listen } from "../../shared/contract/bridge";
import {
  TransferAnswerSchema,
  UploadProgressSchema,
  type UploadStage,
} from "../../shared/contract/intake";
import { invalidateEvidence } from "../../shared/contract/evidence";
import { invalidateMatter } from "../../shared/contract/matter";
import { queryClient } from "../../shared/contract/queryClient";
import { loadSchemaLibrary } from "../../shared/contract/schemaLibrary";
import { notifySystem } from "../../shared/frame/notify";
import { inShell } from "../../shared/frame/platform";
import { createStore } from "../../shared/frame/store";
import { errorText } from "../../shared/frame/toasts";
import {
  addToFirmDrive,
  type EvidenceFields,
  type PlacedFile,
} from "./caseFolder";
import {
  simulateOriginalUpload,
  simulateUpload,
} from "../../shared/sample/transfers";

export type UploadMode = "upload" | "drive" | "upload-later";
export type UploadState =
  "queued" | Exclude<UploadStage, "done"> | "done" | "duplicate" | "failed";

export interface UploadItem {
  /** "up-<ms>-<n>": also the id of the native upload and of its "upload" events. */
  id: string;
  mode: UploadMode;
  /** Only for "upload-later": the firm-drive row whose original this is. */
  evidenceId?: string;
  matterId: string;
  /** Absolute path of the local file. */
  file: string;
  name: string;
  fields: EvidenceFields;
  state: UploadState;
  sent: number;
  total: number;
  /** The row now holding the file ("done") or already holding it ("duplicate"). */
  code?: string | null;
  error?: string;
  /** The copy a "drive" attempt made in the case folder; a retry registers it again. */
  placed?: PlacedFile;
}

/** The transfer's answer: the row's code, and the row that already held the file, if any. */
export interface TransferResult {
  code: string | null;
  duplicateOf: unknown;
}

export const MAX_RUNNING = 2;
export const UPLOAD_FAILED = "Upload failed.";

/** The queue of this window, in queueing order. */
export const uploadList = createStore<UploadItem[]>([]);

const runningStates: ReadonlySet<UploadState> = new Set([
  "hashing",
  "sending",
  "waiting",
  "finishing",
]);
export const isRunning = (item: UploadItem): boolean =>
  runningStates.has(item.state);
export const isFinished = (item: UploadItem): boolean =>
  item.state === "done" || item.state === "duplicate";
export const isPending = (item: UploadItem): boolean =>
  item.state === "queued" || isRunning(item);

/** How many items are queued or running: what closing the window would leave unfinished. */
export const unfinishedUploads = (): number =>
  uploadList.get().filter(isPending).length;

let counter = 0;
const nextId = () => `up-${Date.now()}-${counter++}`;

/** The part of a path after its last slash or backslash. */
export const fileNameOf = (path: string): string =>
  path.slice(Math.max(path.lastIndexOf("/"), path.lastIndexOf("\\")) + 1);

function update(id: string, patch: Partial<UploadItem>): void {
  uploadList.set((list) =>
    list.map((item) => (item.id === id ? { ...item, ...patch } : item)),
  );
}

// An event may arrive after its item's command has answered (the "done" event races the answer)
// or belong to another caller's upload: only an item still running takes it, so a finished item
// never goes back to running and never holds one of the two places.
function onProgress(payload: unknown): void {
  const progress = UploadProgressSchema.safeParse(payload);
  if (!progress.success) return;
  const { id, stage, sent, total } = progress.data;
  const item = uploadList.get().find((i) => i.id === id);
  if (!item || !isRunning(item)) return;
  update(id, { state: stage === "done" ? "finishing" : stage, sent, total });
}

let listening: Promise<void> | null = null;

/** Installs the "upload" listener once per page, inside the shell; resolves once it listens. */
function ensureProgressListener(): Promise<void> {
  if (!inShell) return Promise.resolve();
  // zod first: the events are checked as they arrive.
  listening ??= loadSchemaLibrary()
    .then(() => listen("upload", onProgress))
    .then(
      () => undefined,
      () => {
        listening = null; // uploads still run; only their progress goes unseen until a retry
      },
    );
  return listening;
}

const orNull = (text: string) => (text.trim() === "" ? null : text);

async function nativeUpload(
  item: UploadItem,
  fields: { custodian: string | null; source: string | null },
): Promise<unknown> {
  await ensureProgressListener();
  return invoke("api_upload", {
    id: item.id,
    matterId: item.matterId,
    file: item.file,
    fields,
  });
}

const reporter =
  (item: UploadItem) => (stage: UploadStage, sent: number, total: number) =>
    update(item.id, {
      state: stage === "done" ? "finishing" : stage,
      sent,
      total,
    });

// A simulated answer is checked as the service's is: zod loads while the transfer runs.
async function simulated(answer: Promise<unknown>): Promise<unknown> {
  const [value] = await Promise.all([answer, loadSchemaLibrary()]);
  return value;
}

/** The transfer of an "upload-later" item: the original of a firm-drive row, to the service. */
export async function runOriginalUpload(item: UploadItem): Promise<unknown> {
  if (backend().can("transfer"))
    return nativeUpload(item, { custodian: null, source: null });
  return simulated(
    simulateOriginalUpload(item.evidenceId ?? "", reporter(item)),
  );
}

async function transfer(item: UploadItem): Promise<unknown> {
  switch (item.mode) {
    case "drive":
      return addToFirmDrive(item.matterId, item.file, item.fields, {
        ...(item.placed ? { placed: item.placed } : {}),
        onPlaced: (placed) => update(item.id, { placed }),
      });
    case "upload-later":
      return runOriginalUpload(item);
    case "upload":
      if (backend().can("transfer"))
        return nativeUpload(item, {
          custodian: orNull(item.fields.custodian),
          source: orNull(item.fields.source),
        });
      return simulated(
        simulateUpload(item.name, item.fields.custodian, reporter(item)),
      );
  }
}

/**
 * A duplicate names the row that holds the file; the native upload answers an unnamed one with
 * both members null, where a created row always has its code.
 */
export function readTransfer(
  answer: unknown,
): TransferResult & { duplicate: boolean } {
  const parsed = TransferAnswerSchema.parse(answer);
  const code = parsed.code ?? null;
  const duplicateOf = parsed.duplicateOf ?? null;
  return {
    code,
    duplicateOf,
    duplicate:
      duplicateOf !== null || ("duplicateOf" in parsed && code === null),
  };
}

function finishedBatch(): void {
  const list = uploadList.get();
  if (list.some(isPending)) return;
  const n = list.filter((i) => i.state === "done").length;
  void notifySystem(
    "Uploads finished",
    `${n} ${n === 1 ? "file" : "files"} added to evidence`,
  );
}

/** Carries one item from "hashing" to its end, then starts the next. */
export async function runUpload(item: UploadItem): Promise<void> {
  update(item.id, { state: "hashing" });
  try {
    const result = readTransfer(await transfer(item));
    update(item.id, {
      state: result.duplicate ? "duplicate" : "done",
      code: result.code,
    });
    void invalidateEvidence(queryClient, item.matterId);
    void invalidateMatter(queryClient, item.matterId);
    finishedBatch();
  } catch (failure) {
    update(item.id, {
      state: "failed",
      error: errorText(failure, UPLOAD_FAILED),
    });
  }
  pump();
}

/** Starts queued items, in order, while fewer than two run. */
export function pump(): void {
  const list = uploadList.get();
  let free = MAX_RUNNING - list.filter(isRunning).length;
  for (const item of list) {
    if (free <= 0) return;
    if (item.state !== "queued") continue;
    free -= 1;
    // Marked before it starts, so that a pass made meanwhile never starts it twice.
    update(item.id, { state: "hashing" });
    void runUpload({ ...item, state: "hashing" });
  }
}

const withoutFinished = (list: UploadItem[]) =>
  list.filter((item) => !isFinished(item));

function queued(
  matterId: string,
  file: string,
  mode: UploadMode,
  fields: EvidenceFields,
  name = fileNameOf(file),
): UploadItem {
  return {
    id: nextId(),
    mode,
    matterId,
    file,
    name,
    fields,
    state: "queued",
    sent: 0,
    total: 0,
  };
}

/** Queues files for the case's evidence, to the service ("upload") or the case folder ("drive"). */
export function enqueueUploads(
  matterId: string,
  paths: readonly string[],
  fields: EvidenceFields,
  mode: "upload" | "drive" = "upload",
): void {
  uploadList.set((list) => [
    ...withoutFinished(list),
    ...paths.map((path) => queued(matterId, path, mode, { ...fields })),
  ]);
  pump();
}

/** Queues the original of a firm-drive evidence row for the service, shown under `name`. */
export function enqueueOriginalUpload(
  matterId: string,
  evidenceId: string,
  name: string,
  file: string,
): void {
  const item = {
    ...queued(
      matterId,
      file,
      "upload-later",
      { custodian: "", source: "" },
      name,
    ),
    evidenceId,
  };
  uploadList.set((list) => [...withoutFinished(list), item]);
  pump();
}

/** Queues a failed item again; it starts over from "hashing". Other items are left alone. */
export function retryUpload(id: string): void {
  const item = uploadList.get().find((i) => i.id === id);
  if (!item || item.state !== "failed") return;
  uploadList.set((list) =>
    list.map((i) => {
      if (i.id !== id) return i;
      const { error: _gone, ...rest } = i;
      return { ...rest, state: "queued" as const };
    }),
  );
  pump();
}

/** Removes every "done" and "duplicate" item. */
export function clearFinishedUploads(): void {
  uploadList.set(withoutFinished);
}
