import { Gavel } from "lucide-react";
import type { Count } from "../../shared/contract/claims";
import type { AreaPageProps, ItemViewProps } from "../../shared/frame/areas";
import type { Column } from "../../shared/kit/DataTable";
import { InspectorHead, KeyValueList } from "../../shared/kit/Inspector";
import { AreaListPage } from "../../shared/kit/AreaListPage";
import { ItemState, ItemView } from "../../shared/kit/ItemView";
import { useCounts } from "../../shared/contract/counts";
import { countItemId, countTitle } from "../../shared/frame/countItems";

const columns: Column<Count>[] = [
  {
    key: "number",
    label: "Count",
    width: "80px",
    sort: (c) => c.number,
    render: (c) => c.number,
  },
  {
    key: "title",
    label: "Title",
    width: "minmax(240px, 1fr)",
    sort: (c) => c.title,
    render: (c) => c.title,
  },
];

/** The case's counts. */
export function CountsArea({ ctx }: AreaPageProps) {
  const counts = useCounts(ctx.matterId);
  return (
    <AreaListPage
      ctx={ctx}
      title="Counts"
      kind="count"
      rows={counts.data?.items}
      loading={counts.isPending}
      error={counts.error}
      columns={columns}
      getId={(c) => countItemId(c.number)}
      itemTitle={(c) => countTitle(c.number, c.title)}
      filterValues={(c) => [c.number, c.title]}
      defaultSort={{ key: "number", dir: 1 }}
      inspect={(c) => (
        <>
          <InspectorHead
            icon={<Gavel />}
            title={c.title}
            sub={`Count ${c.number}`}
          />
          <KeyValueList rows={[["Number", c.number]]} />
        </>
      )}
    />
  );
}

/** One count. */
export function CountView({ ctx, id, mode }: ItemViewProps) {
  const counts = useCounts(ctx.matterId);
  const count = counts.data?.items.find((c) => countItemId(c.number) === id);
  if (!count)
    return (
      <ItemState
        loading={counts.isPending}
        error={counts.error}
        missing="This count is no longer in the case."
      />
    );
  return (
    <ItemView
      mode={mode}
      icon={<Gavel />}
      title={count.title}
      sub={`Count ${count.number}`}
      rows={[["Number", count.number]]}
    />
  );
}
