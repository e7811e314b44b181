// The three service calls of a pleading read-in: save the pleading as evidence, stream its
// reading, and apply the picks the user kept.
import { mutationOptions, type QueryClient } from "@tanstack/react-query";
import { z } from "../../shared/contract/zod";
import { apiSend, matterPath } from "../../shared/contract/api";
import { invoke, listen } from "../../shared/contract/bridge";
import { toAppError, type AppError } from "../../shared/contract/errors";
import type { ReadingPicks } from "../../shared/contract/records";

// Upload and stream ids share one counter per page, so two started in one millisecond differ.
let counter = 0;
const nextId = (prefix: string) => `${prefix}-${Date.now()}-${counter++}`;

const ProgressSchema = z.object({
  id: z.string(),
  sent: z.number(),
  total: z.number(),
});
// Every member may be absent: a new row has no `duplicateOf`, a duplicate may lack `id`.
const UploadAnswerSchema = z.looseObject({
  id: z.string().optional(),
  code: z.string().nullish(),
  duplicateOf: z.unknown().optional(),
});
const StreamEventSchema = z.object({
  id: z.string(),
  event: z.string(),
  data: z.unknown(),
});

const unnamed = (): AppError => ({
  status: 0,
  code: "bad_response",
  message: "The pleading was saved but not named.",
});

/** Saves the pleading at `file` as evidence of the case; answers the row that now holds it. */
export async function uploadPleading(
  matterId: string,
  file: string,
  onProgress: (sent: number, total: number) => void,
): Promise<{ id: string; code: string }> {
  const id = nextId("nc");
  const stop = await listen("upload", (payload) => {
    const progress = ProgressSchema.safeParse(payload);
    if (progress.success && progress.data.id === id)
      onProgress(progress.data.sent, progress.data.total);
  });
  try {
    let answer: unknown;
    try {
      answer = await invoke("api_upload", {
        id,
        matterId,
        file,
        fields: { custodian: null, source: null },
      });
    } catch (failure) {
      throw toAppError(failure);
    }
    const parsed = UploadAnswerSchema.safeParse(answer);
    if (!parsed.success) throw unnamed();
    const { duplicateOf, id: rowId, code } = parsed.data;
    // A file already in the case is read from the row that holds it.
    const evidenceId =
      typeof duplicateOf === "string" && duplicateOf !== ""
        ? duplicateOf
        : rowId;
    if (!evidenceId) throw unnamed();
    return { id: evidenceId, code: code ?? "" };
  } finally {
    stop();
  }
}

/** Streams the service's reading of an evidence row to `onEvent`; settles when the stream ends. */
export async function streamReading(
  matterId: string,
  evidenceId: string,
  mode: "apply" | "review",
  onEvent: (event: string, data: unknown) => void,
): Promise<void> {
  const id = nextId("read");
  let sawError = false;
  let finish = () => {};
  const ended = new Promise<void>((resolve) => (finish = resolve));
  const stop = await listen("stream", (payload) => {
    const parsed = StreamEventSchema.safeParse(payload);
    if (!parsed.success || parsed.data.id !== id) return;
    if (parsed.data.event === "end") {
      finish();
      return;
    }
    if (parsed.data.event === "error") sawError = true;
    onEvent(parsed.data.event, parsed.data.data);
  });
  try {
    const path =
      matterPath(matterId, `/evidence/${encodeURIComponent(evidenceId)}/read`) +
      (mode === "review" ? "?mode=review" : "");
    try {
      await invoke("api_stream", { id, path, body: {} });
    } catch (failure) {
      if (!sawError) {
        const message = toAppError(failure).message;
        onEvent("error", { error: message || "The reading could not start." });
      }
      return;
    }
    await ended;
  } finally {
    stop();
  }
}

/** Sends the picks of a reviewed reading to the case. */
export function applyReading(
  matterId: string,
  ingestionId: string,
  picks: ReadingPicks,
): Promise<unknown> {
  return apiSend(
    "POST",
    matterPath(
      matterId,
      `/ingestions/${encodeURIComponent(ingestionId)}/apply`,
    ),
    { picks },
  );
}

/** Applies the picks; they reach the case's evidence, counts and more, so every query is re-read. */
export const applyReadingMutation = (client: QueryClient, matterId: string) =>
  mutationOptions({
    mutationFn: ({
      ingestionId,
      picks,
    }: {
      ingestionId: string;
      picks: ReadingPicks;
    }) => applyReading(matterId, ingestionId, picks),
    onSuccess: () => {
      void client.invalidateQueries();
    },
  });
