import { useQuery } from "@tanstack/react-query";
import { Clock } from "lucide-react";
import { getTimeEntries, type TimeEntry } from "../../shared/contract/time";
import {
  ListAreaPage,
  ListItemView,
  type ListArea,
} from "../../shared/kit/ListArea";
import type { AreaPageProps, ItemViewProps } from "../../shared/frame/areas";
import type { Column } from "../../shared/kit/DataTable";

const hours = (minutes: number) => (minutes / 60).toFixed(2);
const statusLabel = (status: string | null | undefined) =>
  status ? status.charAt(0) + status.slice(1).toLowerCase() : null;
const entryTitle = (e: TimeEntry) => `${e.date} · ${hours(e.minutes)} h`;

const columns: Column<TimeEntry>[] = [
  {
    key: "date",
    label: "Date",
    width: "110px",
    sort: (e) => e.date,
    render: (e) => e.date,
  },
  {
    key: "narrative",
    label: "Narrative",
    width: "minmax(240px, 1fr)",
    sort: (e) => e.narrative,
    render: (e) => e.narrative,
  },
  {
    key: "who",
    label: "By",
    width: "150px",
    sort: (e) => e.userName,
    render: (e) => e.userName,
  },
  {
    key: "status",
    label: "Status",
    width: "100px",
    sort: (e) => e.status ?? null,
    render: (e) => statusLabel(e.status) ?? "—",
  },
  // last, so that a narrow window drops the person and status before the hours
  {
    key: "hours",
    label: "Hours",
    width: "70px",
    align: "right",
    sort: (e) => e.minutes,
    render: (e) => hours(e.minutes),
  },
];

const entryRows = (e: TimeEntry): [string, string | null][] => [
  ["Date", e.date],
  ["Hours", hours(e.minutes)],
  ["By", e.userName],
  [
    "Billable",
    e.billable === undefined || e.billable === null
      ? null
      : e.billable
        ? "Yes"
        : "No",
  ],
  ["Status", statusLabel(e.status)],
];

const timeKey = (matterId: string) => ["time", "entries", matterId] as const;

const useTimeEntries = (matterId: string) =>
  useQuery({
    queryKey: timeKey(matterId),
    queryFn: () => getTimeEntries(matterId),
  });

const time: ListArea<TimeEntry> = {
  title: "Time",
  kind: "timeEntry",
  icon: <Clock />,
  useList: useTimeEntries,
  columns,
  getId: (e) => e.id,
  itemTitle: entryTitle,
  filterValues: (e) => [e.date, e.narrative, e.userName, e.status],
  defaultSort: { key: "date", dir: -1 },
  head: (e) => ({ title: entryTitle(e), sub: e.userName }),
  facts: entryRows,
  note: (e) => <p className="prose">{e.narrative}</p>,
  missing: "This time entry is no longer in the case.",
};

/** The time recorded on the case. */
export function TimeArea({ ctx }: AreaPageProps) {
  return <ListAreaPage ctx={ctx} area={time} />;
}

/** One time entry. */
export function TimeEntryView(props: ItemViewProps) {
  return <ListItemView {...props} area={time} />;
}
