// How the evidence area shows an item's file, decided from its record before anything is read or
// fetched: a kind the page cannot show costs no download.
import type { EvidenceRow } from "../../shared/contract/records";

export type DocumentKind = "pdf" | "image" | "text" | "drive-text" | "none";

const IMAGES = new Set(["image/png", "image/jpeg", "image/gif", "image/webp"]);
const TEXTS = new Set(["text/plain", "text/csv"]);
const BY_EXTENSION: Record<string, string> = {
  pdf: "application/pdf",
  png: "image/png",
  jpg: "image/jpeg",
  jpeg: "image/jpeg",
  gif: "image/gif",
  webp: "image/webp",
  txt: "text/plain",
  csv: "text/csv",
};
// What the native text extractor reads in a case folder besides PDFs, by extension.
const DRIVE_TEXTS = new Set([
  "docx",
  "md",
  "txt",
  "csv",
  "eml",
  "xml",
  "htm",
  "json",
  "html",
]);

/** The extension of a name's last component, lower-cased; "" for none (".profile" has none). */
export function extensionOf(name: string): string {
  const last = name.slice(name.lastIndexOf("/") + 1);
  const dot = last.lastIndexOf(".");
  return dot > 0 ? last.slice(dot + 1).toLowerCase() : "";
}

/** The record's type, or, when it names none, the type its file name suggests. */
export function typeOfRow(
  row: Pick<EvidenceRow, "mimeType" | "path" | "title">,
): string {
  if (row.mimeType) return row.mimeType.toLowerCase();
  return BY_EXTENSION[extensionOf(row.path ?? row.title)] ?? "";
}

export function documentKind(
  row: Pick<EvidenceRow, "mimeType" | "path" | "title" | "location">,
): DocumentKind {
  const type = typeOfRow(row);
  if (type === "application/pdf") return "pdf";
  if (IMAGES.has(type)) return "image";
  if (row.location === "FIRM_DRIVE")
    return DRIVE_TEXTS.has(extensionOf(row.path ?? "")) ? "drive-text" : "none";
  return TEXTS.has(type) ? "text" : "none";
}
