// An area over one list of the case's records, written as a configuration: the list page with
// its inspector, and the page of one record found in the same list.
import type { ReactNode } from "react";
import type { AreaPageProps, ItemViewProps } from "../frame/areas";
import { AreaListPage } from "./AreaListPage";
import type { Column, SortState } from "./DataTable";
import { InspectorHead, KeyValueList } from "./Inspector";
import { ItemState, ItemView } from "./ItemView";
import type { MenuItem } from "./menuLogic";

/** What a list query answers, as far as the area reads it. */
export interface ListSource<R> {
  data?: { items: readonly R[] } | undefined;
  isPending: boolean;
  error: unknown;
  /** True while rows are still arriving after those in `data`. */
  more?: boolean;
}

export interface ListArea<R> {
  title: string;
  /** The item kind the rows open as. */
  kind: string;
  icon: ReactNode;
  /** The case's records; a hook, called once per render of the page or the item. */
  useList(matterId: string): ListSource<R>;
  columns: Column<R>[];
  getId(row: R): string;
  itemTitle(row: R): string;
  filterValues(row: R): unknown[];
  defaultSort?: SortState;
  /** The heading over a record's facts, in the inspector and on its own page. */
  head(row: R): { title: ReactNode; sub: ReactNode };
  facts(row: R): [string, ReactNode][];
  /** What follows the facts, if anything. */
  note?(row: R): ReactNode;
  /** Said when the record is gone from the list. */
  missing: string;
}

/** The area's list page; an area with a menu or actions of its own passes them. */
export function ListAreaPage<R>({
  ctx,
  area,
  menu,
  actions,
}: AreaPageProps & {
  area: ListArea<R>;
  menu?: (rows: R[]) => MenuItem[];
  actions?: ReactNode;
}) {
  const list = area.useList(ctx.matterId);
  return (
    <AreaListPage
      ctx={ctx}
      title={area.title}
      kind={area.kind}
      rows={list.data?.items}
      loading={list.isPending}
      more={list.more === true}
      error={list.error}
      columns={area.columns}
      getId={area.getId}
      itemTitle={area.itemTitle}
      filterValues={area.filterValues}
      {...(area.defaultSort ? { defaultSort: area.defaultSort } : {})}
      {...(menu ? { menu } : {})}
      actions={actions}
      inspect={(row) => (
        <>
          <InspectorHead icon={area.icon} {...area.head(row)} />
          <KeyValueList rows={area.facts(row)} />
          {area.note?.(row)}
        </>
      )}
    />
  );
}

/** One record of the area, found by its id in the area's list. */
export function ListItemView<R>({
  ctx,
  id,
  mode,
  area,
}: ItemViewProps & { area: ListArea<R> }) {
  const list = area.useList(ctx.matterId);
  const row = list.data?.items.find((r) => area.getId(r) === id);
  if (!row)
    return (
      <ItemState
        loading={list.isPending || list.more === true}
        error={list.error}
        missing={area.missing}
      />
    );
  return (
    <ItemView
      mode={mode}
      icon={area.icon}
      {...area.head(row)}
      rows={area.facts(row)}
    >
      {area.note?.(row)}
    </ItemView>
  );
}
