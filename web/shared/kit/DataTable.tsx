import { ArrowDown, ArrowUp } from "lucide-react";
import {
  useEffect,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type KeyboardEvent,
  type MouseEvent,
  type ReactNode,
} from "react";
import { modKeyLabel } from "../frame/platform";
import { ContextMenu } from "./ContextMenu";
import type { MenuItem } from "./menuLogic";
import {
  fitColumns,
  lazily,
  moveTarget,
  nextSort,
  rangeOf,
  rowSorter,
  ROW_PX,
  scrollToShow,
  windowOf,
  WINDOWED_FROM,
  type MoveKey,
} from "./tableLogic";

export interface Column<R> {
  key: string;
  label: string;
  /** A grid track: "90px", "minmax(120px, 1fr)", "1fr". */
  width: string;
  sort?: (row: R) => unknown;
  align?: "right";
  className?: string;
  render: (row: R) => ReactNode;
}

export interface SortState {
  key: string;
  dir: 1 | -1;
}

export interface DataTableProps<R> {
  columns: Column<R>[];
  rows: readonly R[];
  getId: (row: R) => string;
  selection: string[];
  onSelection: (ids: string[]) => void;
  defaultSort?: SortState;
  label: string;
  minWidth?: number;
  loading?: boolean;
  empty?: ReactNode;
  onOpen?: (row: R) => void;
  onOpenWindow?: (row: R) => void;
  onQuickLook?: (row: R) => void;
  menu?: (rows: R[]) => MenuItem[];
}

const MOVE_KEYS = new Set(["ArrowDown", "ArrowUp", "Home", "End"]);

/** A sortable list with multiple selection, keyboard handling and a context menu. */
export function DataTable<R>(props: DataTableProps<R>) {
  const {
    columns,
    rows,
    getId,
    selection,
    onSelection,
    label,
    loading,
    empty,
    onOpen,
    onOpenWindow,
    onQuickLook,
    menu,
  } = props;
  const grid = useRef<HTMLDivElement>(null);
  const anchor = useRef<string | null>(null);
  const latestSelection = useRef(selection);
  latestSelection.current = selection;
  const [sort, setSort] = useState<SortState | null>(props.defaultSort ?? null);
  const [available, setAvailable] = useState<number | null>(null);
  // Long lists render only what is in view; until measured, the window's height stands in.
  const [view, setView] = useState(() => ({
    top: 0,
    height: typeof window === "undefined" ? 800 : window.innerHeight,
  }));
  const [menuAt, setMenuAt] = useState<{ x: number; y: number } | null>(null);

  const shape = useRef({ columns, minWidth: props.minWidth });
  shape.current = { columns, minWidth: props.minWidth };
  useLayoutEffect(() => {
    const el = grid.current;
    if (!el || typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(() => {
      // A table in a hidden tab measures nothing: it keeps the last measure (or the guess), so
      // that showing it lays it out once, not first with every column dropped and then again.
      if (el.clientWidth === 0 && el.clientHeight === 0) return;
      const width = el.clientWidth - 24;
      const { columns: all, minWidth } = shape.current;
      // A measure that changes nothing drawn (every column still fits, the rows drawn cover the
      // view) draws nothing again: a table is not drawn twice when it first shows.
      setAvailable((was) =>
        was === null &&
        minWidth === undefined &&
        fitColumns(all, width).length === all.length
          ? was
          : width,
      );
      setView((was) =>
        was.top === el.scrollTop && el.clientHeight <= was.height
          ? was
          : { top: el.scrollTop, height: el.clientHeight },
      );
    });
    observer.observe(el);
    return () => observer.disconnect();
  }, []);

  useEffect(() => {
    const el = grid.current;
    const idle =
      !document.activeElement || document.activeElement === document.body;
    if (el && idle && el.getClientRects().length > 0)
      el.focus({ preventScroll: true });
  }, []);

  const kept = useMemo(
    () => fitColumns(columns, available),
    [columns, available],
  );
  const sortColumn = sort
    ? kept.find((c) => c.key === sort.key && c.sort)
    : undefined;
  // One sorter per table: a list shown again as it grows is compared only where it grew.
  const [sortShown] = useState(rowSorter<R>);
  const shown = useMemo(
    () =>
      sort && sortColumn?.sort
        ? sortShown(rows, sortColumn.sort, sort.dir)
        : rows,
    [rows, sort, sortColumn, sortShown],
  );
  // Only keys, clicks and the current row read the ids: a big list shown at every few pages
  // does not list them each time.
  const shownIds = useMemo(
    () => lazily(() => shown.map(getId)),
    [shown, getId],
  );
  const selected = useMemo(() => new Set(selection), [selection]);
  const current = selection.at(-1) ?? null;

  const windowed = shown.length >= WINDOWED_FROM;
  const { first, last } = windowOf(shown.length, view.top, view.height);

  useEffect(() => {
    if (current === null) return;
    const el = grid.current;
    if (windowed && el) {
      // the row may not be rendered yet: scroll by arithmetic, the window follows
      const index = shownIds().indexOf(current);
      if (index >= 0)
        el.scrollTop = scrollToShow(index, el.scrollTop, el.clientHeight);
      return;
    }
    const row = [
      ...(el?.querySelectorAll<HTMLElement>("[data-id]") ?? []),
    ].find((r) => r.dataset.id === current);
    row?.scrollIntoView?.({ block: "nearest" });
    // eslint-disable-next-line react-hooks/exhaustive-deps -- the current row's position matters only when it changes
  }, [current]);

  const select = (ids: string[]) => {
    latestSelection.current = ids;
    onSelection(ids);
  };

  const onRowPress = (event: MouseEvent, id: string) => {
    const sel = latestSelection.current;
    if (event.button === 2) {
      if (!sel.includes(id)) {
        anchor.current = id;
        select([id]);
      }
    } else if (event.shiftKey && anchor.current !== null) {
      select(rangeOf(shownIds(), anchor.current, id));
    } else if (event.metaKey || event.ctrlKey) {
      anchor.current = id;
      select(sel.includes(id) ? sel.filter((s) => s !== id) : [...sel, id]);
    } else {
      anchor.current = id;
      select([id]);
    }
  };

  const onKeyDown = (event: KeyboardEvent) => {
    // Keys typed into a control inside a cell belong to that control, not to the list.
    if (event.target !== event.currentTarget || shown.length === 0) return;
    const mod = event.metaKey || event.ctrlKey;
    const ids = shownIds();
    const at = current === null ? -1 : ids.indexOf(current);
    const row = at >= 0 ? shown[at] : undefined;
    if (MOVE_KEYS.has(event.key)) {
      event.preventDefault();
      const to = ids[moveTarget(event.key as MoveKey, at, shown.length)]!;
      if (event.shiftKey && anchor.current !== null)
        select(rangeOf(ids, anchor.current, to));
      else {
        anchor.current = to;
        select([to]);
      }
    } else if (mod && event.key.toLowerCase() === "a") {
      event.preventDefault();
      select([...ids]);
    } else if (event.key === "Escape") {
      select([]);
    } else if (event.key === "Enter") {
      event.preventDefault();
      if (!row) return;
      if (mod && onOpenWindow) onOpenWindow(row);
      else onOpen?.(row);
    } else if (event.key === " ") {
      event.preventDefault();
      if (row) onQuickLook?.(row);
    }
  };

  const menuItems = (): MenuItem[] => {
    const chosen = new Set(latestSelection.current);
    const picked = shown.filter((r) => chosen.has(getId(r)));
    const single = picked.length === 1 ? picked[0] : undefined;
    const own: MenuItem[] = [];
    const entry = (text: string, shortcut: string, act?: (row: R) => void) => {
      if (act)
        own.push({
          label: text,
          shortcut,
          disabled: !single,
          onSelect: () => single && act(single),
        });
    };
    entry("Open", "↵", onOpen);
    entry("Open in New Window", `${modKeyLabel}↵`, onOpenWindow);
    entry("Quick Look", "Space", onQuickLook);
    const extra = menu?.(picked) ?? [];
    return own.length > 0 && extra.length > 0
      ? [...own, "sep", ...extra]
      : [...own, ...extra];
  };

  const tracks = kept.map((c) => c.width).join(" ");
  const rowStyle =
    available === null && props.minWidth
      ? { gridTemplateColumns: tracks, minWidth: props.minWidth }
      : { gridTemplateColumns: tracks };
  const cellClass = (c: Column<R>) =>
    [c.align === "right" ? "right" : "", c.className ?? ""].join(" ").trim() ||
    undefined;

  return (
    <div
      ref={grid}
      className="grid"
      role="grid"
      aria-label={label}
      aria-multiselectable="true"
      {...(windowed ? { "aria-rowcount": shown.length + 1 } : {})}
      tabIndex={0}
      onScroll={
        windowed
          ? (event) =>
              setView({
                top: event.currentTarget.scrollTop,
                height: event.currentTarget.clientHeight,
              })
          : undefined
      }
      onKeyDown={onKeyDown}
      onContextMenu={(event) => {
        event.preventDefault();
        if (latestSelection.current.length > 0)
          setMenuAt({ x: event.clientX, y: event.clientY });
      }}
    >
      <div className="grid-head" role="row" style={rowStyle}>
        {kept.map((c) => (
          <div
            key={c.key}
            role="columnheader"
            className={
              [cellClass(c), c.sort ? "sortable" : ""].join(" ").trim() ||
              undefined
            }
            aria-sort={
              sort?.key === c.key
                ? sort.dir === 1
                  ? "ascending"
                  : "descending"
                : undefined
            }
            onClick={
              c.sort ? () => setSort((s) => nextSort(s, c.key)) : undefined
            }
          >
            {c.label}
            {sort?.key === c.key &&
              (sort.dir === 1 ? <ArrowUp /> : <ArrowDown />)}
          </div>
        ))}
      </div>
      {first > 0 && (
        <div aria-hidden="true" style={{ height: first * ROW_PX }} />
      )}
      {shown.slice(first, last).map((row, i) => {
        const id = getId(row);
        return (
          <div
            key={id}
            role="row"
            data-id={id}
            {...(windowed ? { "aria-rowindex": first + i + 2 } : {})}
            aria-selected={selected.has(id)}
            className={selected.has(id) ? "grid-row sel" : "grid-row"}
            style={rowStyle}
            onMouseDown={(event) => onRowPress(event, id)}
            onDoubleClick={() => onOpen?.(row)}
          >
            {kept.map((c) => (
              <div key={c.key} role="gridcell" className={cellClass(c)}>
                {c.render(row)}
              </div>
            ))}
          </div>
        );
      })}
      {last < shown.length && (
        <div
          aria-hidden="true"
          style={{ height: (shown.length - last) * ROW_PX }}
        />
      )}
      {loading && <div className="loading">Loading…</div>}
      {!loading &&
        shown.length === 0 &&
        (empty ?? <div className="nothing">Nothing here yet</div>)}
      {menuAt && (
        <ContextMenu
          x={menuAt.x}
          y={menuAt.y}
          items={menuItems()}
          onClose={() => setMenuAt(null)}
        />
      )}
    </div>
  );
}
