import { CircleAlert } from "lucide-react";
import { useDeferredValue, useMemo, useState, type ReactNode } from "react";
import type { AreaContext } from "../frame/areas";
import { AreaToolbar } from "./AreaToolbar";
import { DataTable, type Column, type SortState } from "./DataTable";
import { Inspector } from "./Inspector";
import { matchesFilter } from "./filter";
import type { MenuItem } from "./menuLogic";
import { errorText } from "../frame/toasts";
import "./areaPages.css";

interface Props<R> {
  ctx: AreaContext;
  title: string;
  /** The item kind the rows open as. */
  kind: string;
  rows: readonly R[] | undefined;
  loading: boolean;
  /** Rows are still arriving: what is shown is sorted and filtered over those in. */
  more?: boolean;
  error: unknown;
  columns: Column<R>[];
  getId: (row: R) => string;
  itemTitle: (row: R) => string;
  filterValues: (row: R) => unknown[];
  inspect?: (row: R) => ReactNode;
  defaultSort?: SortState;
  menu?: (rows: R[]) => MenuItem[];
  actions?: ReactNode;
}

/**
 * An area page over records the service holds: toolbar with count and filter, the list, and the
 * current row's inspector. Rows open as items in a tab, a window or the quick look.
 */
export function AreaListPage<R>(props: Props<R>) {
  const { ctx, title, kind, columns, getId, itemTitle } = props;
  // Rows that arrive while a big list loads are drawn at a lower priority: the drawing yields
  // to the answers of the pages still to come instead of holding them up. The last page has
  // nothing left to yield to, and is drawn at once rather than a second time.
  const deferred = useDeferredValue(props.rows);
  const rows = props.more === true ? deferred : props.rows;
  const [filter, setFilter] = useState("");
  const [selection, setSelection] = useState<string[]>([]);
  const shown = useMemo(
    () =>
      filter.trim() === ""
        ? (rows ?? [])
        : (rows ?? []).filter((row) =>
            matchesFilter(filter, ...props.filterValues(row)),
          ),
    // eslint-disable-next-line react-hooks/exhaustive-deps -- the caller's filterValues is a fresh function each render; the rows and filter decide
    [rows, filter],
  );
  const current = useMemo(() => {
    const id = selection.at(-1);
    return id === undefined
      ? undefined
      : shown.find((row) => getId(row) === id);
  }, [selection, shown, getId]);

  // Rows held back for drawing are rows still to show.
  const more = props.more === true || rows !== props.rows;
  const failed =
    props.error !== null && props.error !== undefined && rows === undefined;
  return (
    <div className="area-page">
      <AreaToolbar
        title={title}
        {...(rows
          ? {
              count: filter.trim()
                ? `${shown.length.toLocaleString()} of ${rows.length.toLocaleString()}`
                : rows.length,
            }
          : {})}
        filter={filter}
        onFilter={setFilter}
        {...(props.inspect
          ? { inspector: ctx.inspector, onToggleInspector: ctx.toggleInspector }
          : {})}
      >
        {more && !failed && (
          <span className="count" role="status">
            Loading more…
          </span>
        )}
        {props.actions}
      </AreaToolbar>
      <div className="area-body">
        {failed ? (
          <div className="empty area-error" role="alert">
            <CircleAlert aria-hidden="true" />
            <span>
              {errorText(props.error, `Couldn’t load ${title.toLowerCase()}.`)}
            </span>
          </div>
        ) : (
          <DataTable
            columns={columns}
            rows={shown}
            getId={getId}
            selection={selection}
            onSelection={setSelection}
            label={title}
            loading={props.loading}
            {...(props.defaultSort ? { defaultSort: props.defaultSort } : {})}
            {...(rows && rows.length > 0 && shown.length === 0
              ? {
                  empty: (
                    <div className="nothing">Nothing matches the filter</div>
                  ),
                }
              : {})}
            onOpen={(row) => ctx.openItem(kind, getId(row), itemTitle(row))}
            onOpenWindow={(row) =>
              ctx.openWindow(kind, getId(row), itemTitle(row))
            }
            onQuickLook={(row) =>
              ctx.quickLook(kind, getId(row), itemTitle(row))
            }
            {...(props.menu ? { menu: props.menu } : {})}
          />
        )}
        {props.inspect && ctx.inspector && current && (
          <Inspector>{props.inspect(current)}</Inspector>
        )}
      </div>
    </div>
  );
}
