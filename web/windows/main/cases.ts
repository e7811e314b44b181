// What the cases list shows, decided apart from how it is drawn.
import type { Matter } from "../../shared/contract/records";

/** Open cases first, closed ones last; by name in the user's locale within each group. */
export function orderCases(matters: readonly Matter[]): Matter[] {
  const closed = (m: Matter) => (m.closedAt ? 1 : 0);
  return [...matters].sort(
    (a, b) => closed(a) - closed(b) || a.name.localeCompare(b.name),
  );
}

/** Keeps the cases whose name, number, caption and firm name hold the trimmed filter, in any case. */
export function filterCases(
  matters: readonly Matter[],
  filter: string,
): Matter[] {
  const needle = filter.trim().toLowerCase();
  if (needle === "") return [...matters];
  return matters.filter((m) =>
    [m.name, m.caseNumber ?? "", m.caption, m.firm.name]
      .join(" ")
      .toLowerCase()
      .includes(needle),
  );
}

/** The distinct firm names in list order. */
export function firmNames(matters: readonly Matter[]): string[] {
  return [...new Set(matters.map((m) => m.firm.name))];
}

/** The list's fourth column: the firm when the cases come from more than one firm, else the court. */
export const fourthColumn = (matters: readonly Matter[]): "Firm" | "Court" =>
  new Set(matters.map((m) => m.firm.id)).size > 1 ? "Firm" : "Court";

/**
 * The row an arrow key moves to, stopping at either end. From a selection the filter hides (or
 * none), both arrows land on the first row.
 */
export function stepSelection(
  shown: readonly Matter[],
  current: string | null,
  step: 1 | -1,
): string | null {
  if (shown.length === 0) return current;
  const at = shown.findIndex((m) => m.id === current);
  if (at < 0) return shown[0]!.id;
  return shown[Math.min(Math.max(at + step, 0), shown.length - 1)]!.id;
}
