// The wording of the upload queue: the status-bar summary and each item's status line.
import { formatBytes } from "../../shared/frame/format";
import { isFinished, isPending, type UploadItem } from "./uploadQueue";

export interface UploadSummary {
  label: string;
  /** Failed items and nothing left to run: a red warning sign instead of the upload icon. */
  warning: boolean;
  /** Whole per cent of the bytes done while items are pending, else null (no bar). */
  percent: number | null;
}

/** The status bar's summary; null while the queue is empty. */
export function summarizeUploads(
  items: readonly UploadItem[],
): UploadSummary | null {
  if (items.length === 0) return null;
  const all = items.length;
  const pending = items.filter(isPending).length;
  const failed = items.filter((i) => i.state === "failed").length;
  let label: string;
  if (pending > 0) label = `Uploading ${all - pending + 1} of ${all}`;
  else if (failed > 0)
    label = `${failed} ${failed === 1 ? "upload" : "uploads"} failed`;
  else label = `${all} added`;
  let percent: number | null = null;
  if (pending > 0) {
    const total = items.reduce((sum, i) => sum + i.total, 0);
    const done = items.reduce(
      (sum, i) => sum + (isFinished(i) ? i.total : i.sent),
      0,
    );
    percent = total === 0 ? 5 : Math.round((done / total) * 100);
  }
  return { label, warning: failed > 0 && pending === 0, percent };
}

export type StatusLine =
  | { kind: "done" | "duplicate"; text: string }
  | { kind: "failed"; text: string }
  | { kind: "progress"; text: string };

/** The line under an item's name in the popover. */
export function uploadStatusLine(item: UploadItem): StatusLine {
  switch (item.state) {
    case "done":
      return { kind: "done", text: item.code ?? "" };
    case "duplicate":
      return {
        kind: "duplicate",
        text: ` Already in evidence as ${item.code ?? ""}`,
      };
    case "failed":
      return { kind: "failed", text: item.error ?? "" };
    case "queued":
      return { kind: "progress", text: "Waiting" };
    case "hashing":
      return { kind: "progress", text: "Fingerprinting" };
    case "waiting":
      return { kind: "progress", text: "Connection dropped · retrying" };
    case "sending":
    case "finishing":
      return {
        kind: "progress",
        text: `${formatBytes(item.sent)} of ${formatBytes(item.total)}`,
      };
  }
}
