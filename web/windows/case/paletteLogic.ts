// The search palette's results: areas, evidence rows and other cases, each group with its limit.
import type { Matter } from "../../shared/contract/records";
import type { NavArea } from "../../shared/frame/areas";

export interface PaletteEvidence {
  id: string;
  code: string;
  title: string;
}

export type PaletteRow =
  | { kind: "area"; area: NavArea }
  | { kind: "evidence"; row: PaletteEvidence }
  | { kind: "case"; matter: Matter };

export interface PaletteGroup {
  title: "Go to" | "Evidence" | "Cases";
  rows: PaletteRow[];
}

function firstMatches<T>(
  items: readonly T[],
  text: (item: T) => string,
  q: string,
  limit: number,
): T[] {
  const out: T[] = [];
  for (const item of items) {
    if (out.length >= limit) break;
    if (text(item).toLowerCase().includes(q)) out.push(item);
  }
  return out;
}

/** The palette's groups for a query, empty groups left out; `visible` are the areas the case shows. */
export function paletteResults(
  query: string,
  visible: readonly NavArea[],
  evidence: readonly PaletteEvidence[],
  matters: readonly Matter[],
  currentMatterId: string,
): PaletteGroup[] {
  const q = query.trim().toLowerCase();
  const groups: PaletteGroup[] = [];
  const areas = firstMatches(visible, (a) => a.label, q, q ? 6 : 8);
  if (areas.length)
    groups.push({
      title: "Go to",
      rows: areas.map((area) => ({ kind: "area", area })),
    });
  if (q) {
    const rows = firstMatches(evidence, (e) => `${e.code} ${e.title}`, q, 8);
    if (rows.length)
      groups.push({
        title: "Evidence",
        rows: rows.map((row) => ({ kind: "evidence", row })),
      });
    const others = matters.filter((m) => m.id !== currentMatterId);
    const cases = firstMatches(
      others,
      (m) => `${m.name} ${m.caseNumber ?? ""}`,
      q,
      5,
    );
    if (cases.length)
      groups.push({
        title: "Cases",
        rows: cases.map((matter) => ({ kind: "case", matter })),
      });
  }
  return groups;
}

/** Filters by name, caption, case number and court; open cases first, then by name. */
export function switchCaseRows(
  matters: readonly Matter[],
  filter: string,
): Matter[] {
  const q = filter.trim().toLowerCase();
  const kept = matters.filter(
    (m) =>
      !q ||
      [m.name, m.caption, m.caseNumber, m.court].some(
        (v) => typeof v === "string" && v.toLowerCase().includes(q),
      ),
  );
  return kept.sort(
    (a, b) =>
      Number(!!a.closedAt) - Number(!!b.closedAt) ||
      a.name.localeCompare(b.name),
  );
}
