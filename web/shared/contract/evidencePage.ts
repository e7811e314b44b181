// A page of the evidence list checked by hand. A big case comes in a hundred pages, and zod's
// check of one costs milliseconds in the web view (it cannot compile its checks there: the page
// allows no eval), on the thread that also asks for the next page.
import type { EvidencePage } from "./records";

type Fields = Record<string, unknown>;

const isFields = (value: unknown): value is Fields =>
  typeof value === "object" && value !== null && !Array.isArray(value);

const isText = (value: unknown) => typeof value === "string";

// A member that may be left out, null, or text.
const maybeText = (value: unknown) =>
  value === undefined || value === null || typeof value === "string";

function isRow(row: unknown): boolean {
  return (
    isFields(row) &&
    isText(row.id) &&
    isText(row.code) &&
    isText(row.title) &&
    maybeText(row.mimeType) &&
    maybeText(row.dateCreated) &&
    (row.location === "ZARDEN" || row.location === "FIRM_DRIVE") &&
    maybeText(row.path)
  );
}

/**
 * Whether `value` is a page `EvidencePageSchema` accepts, unknown members allowed as it allows
 * them. A page refused here goes to the schema, which gives the failure its wording.
 */
export function isEvidencePage(value: unknown): value is EvidencePage {
  if (!isFields(value)) return false;
  const { items, nextCursor, total } = value;
  return (
    Array.isArray(items) &&
    maybeText(nextCursor) &&
    typeof total === "number" &&
    Number.isFinite(total) &&
    everyRow(items)
  );
}

// A plain loop, not `every`: a hole in the array is a missing row, which `every` would skip.
function everyRow(items: unknown[]): boolean {
  for (let i = 0; i < items.length; i++) if (!isRow(items[i])) return false;
  return true;
}
