import { Gavel } from "lucide-react";
import type { Count } from "../../shared/contract/claims";
import type { AreaPageProps, ItemViewProps } from "../../shared/frame/areas";
import type { Column } from "../../shared/kit/DataTable";
import {
  ListAreaPage,
  ListItemView,
  type ListArea,
} from "../../shared/kit/ListArea";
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

const counts: ListArea<Count> = {
  title: "Counts",
  kind: "count",
  icon: <Gavel />,
  useList: useCounts,
  columns,
  getId: (c) => countItemId(c.number),
  itemTitle: (c) => countTitle(c.number, c.title),
  filterValues: (c) => [c.number, c.title],
  defaultSort: { key: "number", dir: 1 },
  head: (c) => ({ title: c.title, sub: `Count ${c.number}` }),
  facts: (c) => [["Number", c.number]],
  missing: "This count is no longer in the case.",
};

/** The case's counts. */
export function CountsArea({ ctx }: AreaPageProps) {
  return <ListAreaPage ctx={ctx} area={counts} />;
}

/** One count. */
export function CountView(props: ItemViewProps) {
  return <ListItemView {...props} area={counts} />;
}
