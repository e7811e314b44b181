// DataTable's decisions: which columns fit, how rows sort, how selection moves. No DOM here.

export interface ColumnShape {
  key: string;
  width: string;
}

/** The least width a column can have: N for "Npx" and for minmax(N…), at least 240 with "fr". */
export function minWidthOf(width: string): number {
  const compact = width.replace(/\s+/g, "");
  let min = 0;
  const px = /^(\d+(?:\.\d+)?)px$/.exec(compact);
  const minmax = /^minmax\((\d+(?:\.\d+)?)(?:px)?,/.exec(compact);
  if (px) min = Number(px[1]);
  else if (minmax) min = Number(minmax[1]);
  if (compact.includes("fr")) min = Math.max(min, 240);
  return min;
}

/**
 * The columns kept in `available` pixels: columns are dropped from the second-to-last towards the
 * second while the minimum widths do not fit; fraction columns, the first and the last stay.
 */
export function fitColumns<C extends ColumnShape>(
  columns: readonly C[],
  available: number | null,
): C[] {
  if (available === null) return [...columns];
  const kept = [...columns];
  const total = () => kept.reduce((sum, c) => sum + minWidthOf(c.width), 0);
  for (let i = columns.length - 2; i >= 1 && total() > available; i--) {
    const column = columns[i]!;
    if (column.width.includes("fr")) continue;
    kept.splice(kept.indexOf(column), 1);
  }
  return kept;
}

// Made on the first text comparison: the first collator loads the locale's collation data,
// some 20 ms that a window opening on an unsorted screen need not spend.
let collator: Intl.Collator | undefined;

/** Ascending order of two sort values: numbers by value, the rest as text with digit runs as numbers. */
export function compareValues(a: unknown, b: unknown): number {
  if (a === b) return 0;
  if (typeof a === "number" && typeof b === "number") return a - b;
  collator ??= new Intl.Collator(undefined, { numeric: true });
  return collator.compare(String(a), String(b));
}

const isNull = (v: unknown) => v === null || v === undefined;

// Whether the rows from `from` on follow each other in order (equal values count as in order).
function inOrderFrom<R>(
  rows: readonly R[],
  value: (row: R) => unknown,
  dir: 1 | -1,
  from: number,
): boolean {
  let before = rows.length > from ? value(rows[from]!) : undefined;
  for (let i = from + 1; i < rows.length; i++) {
    const v = value(rows[i]!);
    if (isNull(before)) {
      if (!isNull(v)) return false;
    } else if (!isNull(v) && dir * compareValues(before, v) > 0) return false;
    before = v;
  }
  return true;
}

/**
 * `rows` in order; nulls last in both directions, equal values keep their order. Rows already
 * in that order (a service's pages, sorted as shown) come back as they are, after one pass.
 * `known`, rows found in this order before, spares that pass over a list that only grew after
 * them: only what follows them is compared.
 */
export function sortRows<R>(
  rows: readonly R[],
  value: (row: R) => unknown,
  dir: 1 | -1,
  known?: readonly R[],
): readonly R[] {
  const from = known && startsWith(rows, known) ? known.length - 1 : 0;
  if (inOrderFrom(rows, value, dir, Math.max(from, 0))) return rows;
  const keyed = rows.map((row, index) => ({ row, index, v: value(row) }));
  return keyed
    .sort((x, y) => {
      const xn = isNull(x.v);
      const yn = isNull(y.v);
      if (xn || yn) return xn === yn ? x.index - y.index : xn ? 1 : -1;
      return dir * compareValues(x.v, y.v) || x.index - y.index;
    })
    .map((entry) => entry.row);
}

// The same rows, by identity, at the start of `rows`: comparing references costs little beside
// comparing values through the collator.
function startsWith<R>(rows: readonly R[], head: readonly R[]): boolean {
  if (head.length > rows.length) return false;
  for (let i = 0; i < head.length; i++) if (rows[i] !== head[i]) return false;
  return true;
}

/**
 * `sortRows` for one list that is shown again and again as it grows (a big list arriving by
 * pages): it remembers the last rows it found in order for a column and direction, so that each
 * showing compares only the rows added since.
 */
export function rowSorter<R>() {
  let last: {
    rows: readonly R[];
    value: (row: R) => unknown;
    dir: 1 | -1;
  } | null = null;
  return (
    rows: readonly R[],
    value: (row: R) => unknown,
    dir: 1 | -1,
  ): readonly R[] => {
    const known =
      last && last.value === value && last.dir === dir ? last.rows : undefined;
    const sorted = sortRows(rows, value, dir, known);
    last = sorted === rows ? { rows, value, dir } : null;
    return sorted;
  };
}

/** `make`'s value, made on the first call and kept. */
export function lazily<T>(make: () => T): () => T {
  let made: { value: T } | undefined;
  return () => (made ??= { value: make() }).value;
}

/** The header click: a new column sorts ascending, the ascending column turns descending. */
export function nextSort(
  current: { key: string; dir: 1 | -1 } | null,
  key: string,
): { key: string; dir: 1 | -1 } {
  return current?.key === key && current.dir === 1
    ? { key, dir: -1 }
    : { key, dir: 1 };
}

/** Every shown id from the anchor to `to` inclusive; just `to` when either is not shown. */
export function rangeOf(
  shown: readonly string[],
  anchor: string | null,
  to: string,
): string[] {
  const a = anchor === null ? -1 : shown.indexOf(anchor);
  const b = shown.indexOf(to);
  if (a < 0 || b < 0) return [to];
  return a <= b ? shown.slice(a, b + 1) : shown.slice(b, a + 1).reverse();
}

export type MoveKey = "ArrowDown" | "ArrowUp" | "Home" | "End";

/** Where a move key lands from position `from` (-1: no current row) among `count` rows. */
export function moveTarget(key: MoveKey, from: number, count: number): number {
  switch (key) {
    case "ArrowDown":
      return Math.min(from + 1, count - 1);
    case "ArrowUp":
      return from < 0 ? 0 : Math.max(from - 1, 0);
    case "Home":
      return 0;
    case "End":
      return count - 1;
  }
}

/** Lists longer than this render only the rows in and near the viewport. */
export const WINDOWED_FROM = 200;
/** Height of a row and of the header; the style sheet's `.grid-row` and `.grid-head`. */
export const ROW_PX = 31;
export const HEAD_PX = 32;
const OVERSCAN = 8;

/** The rows [first, last) to render for a scroll position and viewport height. */
export function windowOf(
  count: number,
  scrollTop: number,
  viewport: number,
): { first: number; last: number } {
  if (count < WINDOWED_FROM) return { first: 0, last: count };
  const first = Math.max(
    0,
    Math.floor((scrollTop - HEAD_PX) / ROW_PX) - OVERSCAN,
  );
  const last = Math.min(
    count,
    Math.ceil((scrollTop + viewport) / ROW_PX) + OVERSCAN,
  );
  return { first: Math.min(first, last), last };
}

/** The scroll position that brings row `index` into view with the least movement. */
export function scrollToShow(
  index: number,
  scrollTop: number,
  viewport: number,
): number {
  const top = HEAD_PX + index * ROW_PX;
  if (top - HEAD_PX < scrollTop) return top - HEAD_PX;
  if (top + ROW_PX > scrollTop + viewport) return top + ROW_PX - viewport;
  return scrollTop;
}
