import { useQuery } from "@tanstack/react-query";
import { History, Printer } from "lucide-react";
import type { ReactNode } from "react";
import { matterQuery } from "../../shared/contract/matter";
import { timeEntriesQuery } from "../../shared/contract/time";
import { ItemState } from "../../shared/kit/ItemView";
import { useCounts } from "../../shared/contract/counts";
import { AreaPlaceholder } from "../../shared/frame/AreaPlaceholder";
import type { AreaContext, ItemViewProps } from "../../shared/frame/areas";
import { formatDay } from "../../shared/frame/format";
import { printWindow } from "../../shared/frame/services";
import { fileKind, locationLabel } from "../../shared/frame/evidenceLabels";
import { useEvidenceList } from "../../shared/contract/evidence";
import { findReport, type ReportEntry } from "./catalogue";
import "./reports.css";

interface Table {
  head: { label: string; right?: boolean }[];
  rows: { key: string; cells: ReactNode[] }[];
}

type Loaded = { table?: Table; loading: boolean; error: unknown };

function useReportTable(ctx: AreaContext, key: string): Loaded {
  // Every report's query runs only when it is the one shown.
  const evidence = useEvidenceList(ctx.matterId, key === "evidence-index");
  const counts = useCounts(ctx.matterId, key === "counts");
  const time = useQuery({
    ...timeEntriesQuery(ctx.matterId),
    enabled: key === "time",
  });
  switch (key) {
    case "evidence-index":
      return {
        loading: evidence.isPending,
        error: evidence.error,
        ...(evidence.data && {
          table: {
            head: [
              { label: "Code" },
              { label: "Title" },
              { label: "Kind" },
              { label: "Created" },
              { label: "Kept on" },
            ],
            rows: evidence.data.items.map((r) => ({
              key: r.id,
              cells: [
                r.code,
                r.title,
                fileKind(r.mimeType),
                formatDay(r.dateCreated),
                locationLabel(r.location),
              ],
            })),
          },
        }),
      };
    case "counts":
      return {
        loading: counts.isPending,
        error: counts.error,
        ...(counts.data && {
          table: {
            head: [{ label: "Count" }, { label: "Title" }],
            rows: counts.data.items.map((c) => ({
              key: c.id,
              cells: [c.number, c.title],
            })),
          },
        }),
      };
    case "time":
      return {
        loading: time.isPending,
        error: time.error,
        ...(time.data && {
          table: {
            head: [
              { label: "Date" },
              { label: "Hours", right: true },
              { label: "Narrative" },
              { label: "By" },
            ],
            rows: time.data.items.map((e) => ({
              key: e.id,
              cells: [
                e.date,
                (e.minutes / 60).toFixed(2),
                e.narrative,
                e.userName,
              ],
            })),
          },
        }),
      };
    default:
      return { loading: false, error: null };
  }
}

function ReportSheet({
  ctx,
  report,
  mode,
}: {
  ctx: AreaContext;
  report: ReportEntry;
  mode: ItemViewProps["mode"];
}) {
  const matter = useQuery(matterQuery(ctx.matterId));
  const { table, loading, error } = useReportTable(ctx, report.key);
  if (!table)
    return (
      <ItemState
        loading={loading}
        error={error}
        missing="Couldn’t build this report."
      />
    );
  return (
    <div className="reports-page selectable">
      {mode !== "compact" && (
        <div className="reports-actions">
          <button
            type="button"
            className="btn secondary"
            onClick={() => void printWindow()}
          >
            <Printer aria-hidden="true" /> Print
          </button>
        </div>
      )}
      <section
        className={
          mode === "compact" ? "reports-sheet" : "reports-sheet printable"
        }
      >
        <h1>{report.title}</h1>
        <div className="reports-sub">
          {matter.data?.caption ?? ""} · {formatDay(new Date().toISOString())}
        </div>
        {table.rows.length === 0 ? (
          <p className="muted">Nothing to report yet.</p>
        ) : (
          <table>
            <thead>
              <tr>
                {table.head.map((h) => (
                  <th key={h.label} className={h.right ? "right" : undefined}>
                    {h.label}
                  </th>
                ))}
              </tr>
            </thead>
            <tbody>
              {table.rows.map((r) => (
                <tr key={r.key}>
                  {r.cells.map((cell, i) => (
                    <td
                      key={table.head[i]!.label}
                      className={table.head[i]!.right ? "right" : undefined}
                    >
                      {cell}
                    </td>
                  ))}
                </tr>
              ))}
            </tbody>
          </table>
        )}
      </section>
    </div>
  );
}

/**
 * A report of the catalogue, by its key. The reports sheet offers only what the user may read and
 * the service answers only that; an item window knows the capabilities only once the case loaded.
 */
export function ReportView({ ctx, id, mode }: ItemViewProps) {
  const report = findReport(id);
  if (!report)
    return (
      <ItemState
        loading={false}
        error={null}
        missing="This report isn’t available."
      />
    );
  return <ReportSheet ctx={ctx} report={report} mode={mode} />;
}

/** The case's audit log; its records are not read here yet. */
export function AuditView(_props: ItemViewProps) {
  return <AreaPlaceholder title="Audit Log" icon={History} phase={3} />;
}
