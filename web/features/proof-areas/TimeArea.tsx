import { useQuery } from "@tanstack/react-query";
import { Clock } from "lucide-react";
import { timeEntriesQuery, type TimeEntry } from "../../shared/contract/time";
import { AreaListPage } from "../../shared/kit/AreaListPage";
import { ItemState, ItemView } from "../../shared/kit/ItemView";
import type { AreaPageProps, ItemViewProps } from "../../shared/frame/areas";
import type { Column } from "../../shared/kit/DataTable";
import { InspectorHead, KeyValueList } from "../../shared/kit/Inspector";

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

/** The time recorded on the case. */
export function TimeArea({ ctx }: AreaPageProps) {
  const entries = useQuery(timeEntriesQuery(ctx.matterId));
  return (
    <AreaListPage
      ctx={ctx}
      title="Time"
      kind="timeEntry"
      rows={entries.data?.items}
      loading={entries.isPending}
      error={entries.error}
      columns={columns}
      getId={(e) => e.id}
      itemTitle={entryTitle}
      filterValues={(e) => [e.date, e.narrative, e.userName, e.status]}
      defaultSort={{ key: "date", dir: -1 }}
      inspect={(e) => (
        <>
          <InspectorHead
            icon={<Clock />}
            title={entryTitle(e)}
            sub={e.userName}
          />
          <KeyValueList rows={entryRows(e)} />
          <p className="prose">{e.narrative}</p>
        </>
      )}
    />
  );
}

/** One time entry. */
export function TimeEntryView({ ctx, id, mode }: ItemViewProps) {
  const entries = useQuery(timeEntriesQuery(ctx.matterId));
  const entry = entries.data?.items.find((e) => e.id === id);
  if (!entry)
    return (
      <ItemState
        loading={entries.isPending}
        error={entries.error}
        missing="This time entry is no longer in the case."
      />
    );
  return (
    <ItemView
      mode={mode}
      icon={<Clock />}
      title={entryTitle(entry)}
      sub={entry.userName}
      rows={entryRows(entry)}
    >
      <p className="prose">{entry.narrative}</p>
    </ItemView>
  );
}
