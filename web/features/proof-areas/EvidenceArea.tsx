import { useQuery } from "@tanstack/react-query";
import { FileText } from "lucide-react";
import { useEffect, useMemo } from "react";
import type { EvidenceRow } from "../../shared/contract/records";
import { ListAreaPage, type ListArea } from "../../shared/kit/ListArea";
import { ItemState, ItemView } from "../../shared/kit/ItemView";
import {
  readInAvailable,
  readsAsPleading,
  requestReadIn,
  type AreaPageProps,
  type ItemViewProps,
} from "../../shared/frame/areas";
import type { Column } from "../../shared/kit/DataTable";
import type { MenuItem } from "../../shared/kit/menuLogic";
import { formatDay } from "../../shared/frame/format";
import { useStore } from "../../shared/frame/store";
import { evidenceIntake } from "../../shared/kit/evidenceIntake";
import { preparePdfWhenIdle } from "../../shared/kit/PdfPages";
import { EvidenceDocument } from "./EvidenceDocument";
import { documentKind } from "./documentKind";
import {
  evidenceTitle,
  fileKind,
  locationLabel,
} from "../../shared/frame/evidenceLabels";
import {
  evidenceItemQuery,
  useEvidenceRows,
} from "../../shared/contract/evidence";

export const evidenceColumns: Column<EvidenceRow>[] = [
  {
    key: "code",
    label: "Code",
    width: "110px",
    sort: (r) => r.code,
    className: "mono",
    render: (r) => r.code,
  },
  {
    key: "title",
    label: "Title",
    width: "minmax(220px, 1fr)",
    sort: (r) => r.title,
    render: (r) => r.title,
  },
  {
    key: "kind",
    label: "Kind",
    width: "110px",
    sort: (r) => (r.mimeType ? fileKind(r.mimeType) : null),
    render: (r) => fileKind(r.mimeType),
  },
  {
    key: "created",
    label: "Created",
    width: "110px",
    sort: (r) => r.dateCreated ?? null,
    render: (r) => formatDay(r.dateCreated),
  },
  {
    key: "location",
    label: "Kept on",
    width: "110px",
    sort: (r) => locationLabel(r.location),
    render: (r) => locationLabel(r.location),
  },
];

const detailRows = (
  row: EvidenceRow,
): [string, string | null | undefined][] => [
  ["Kind", fileKind(row.mimeType)],
  ["Created", row.dateCreated ? formatDay(row.dateCreated) : null],
  ["Kept on", locationLabel(row.location)],
  ["Path", row.path],
];

const evidence: ListArea<EvidenceRow> = {
  title: "Evidence",
  kind: "evidence",
  icon: <FileText />,
  useList: useEvidenceRows,
  columns: evidenceColumns,
  getId: (r) => r.id,
  itemTitle: evidenceTitle,
  filterValues: (r) => [r.code, r.title, r.path],
  defaultSort: { key: "code", dir: 1 },
  head: (r) => ({ title: r.title, sub: r.code }),
  facts: detailRows,
  missing: "This evidence item is no longer in the case.",
};

/** The case's evidence. */
export function EvidenceArea({ ctx }: AreaPageProps) {
  const canReadIn = useStore(readInAvailable);
  // A list that holds a PDF is likely to open one next: the reader gets ready while it shows,
  // once its last page is in (readying it is some of the longest work the page's thread does).
  const list = useEvidenceRows(ctx.matterId);
  const rows = list.data?.items;
  const showsPdf = useMemo(
    () => rows?.some((r) => documentKind(r) === "pdf") ?? false,
    [rows],
  );
  const readyPdf = showsPdf && !list.more;
  useEffect(() => (readyPdf ? preparePdfWhenIdle() : undefined), [readyPdf]);
  const intake = evidenceIntake();
  const menu = (rows: EvidenceRow[]): MenuItem[] => {
    // Offered where a pleading can be read: a PDF or Word document, not a photo or a note.
    const readIn: MenuItem[] =
      canReadIn && rows.some((r) => readsAsPleading(r.mimeType))
        ? [
            {
              label: "Read In a Pleading…",
              disabled:
                rows.length !== 1 || !readsAsPleading(rows[0]?.mimeType),
              onSelect: () =>
                rows[0] && requestReadIn(rows[0].id, evidenceTitle(rows[0])),
            },
          ]
        : [];
    const files = intake?.menu(ctx, rows, evidenceTitle) ?? [];
    return readIn.length > 0 && files.length > 0
      ? [...readIn, "sep", ...files]
      : [...readIn, ...files];
  };
  return (
    <ListAreaPage
      ctx={ctx}
      area={evidence}
      menu={menu}
      actions={intake && <intake.AddFiles ctx={ctx} />}
    />
  );
}

/** One evidence item with its registered fingerprint. */
export function EvidenceView({ ctx, id, mode }: ItemViewProps) {
  const detail = useQuery(evidenceItemQuery(ctx.matterId, id));
  // An item window of evidence is most often a PDF's: the reader gets ready while the record loads.
  useEffect(
    () => (mode === "window" ? preparePdfWhenIdle() : undefined),
    [mode],
  );
  const canReadIn = useStore(readInAvailable);
  const row = detail.data;
  if (!row)
    return (
      <ItemState
        loading={detail.isPending}
        error={detail.error}
        missing="This evidence item is no longer in the case."
      />
    );
  return (
    <ItemView
      mode={mode}
      icon={evidence.icon}
      {...evidence.head(row)}
      rows={[
        ...detailRows(row),
        [
          "SHA-256",
          row.sha256 ? <span className="mono">{row.sha256}</span> : null,
        ],
      ]}
    >
      <EvidenceDocument matterId={ctx.matterId} row={row} />
      {canReadIn && mode !== "compact" && readsAsPleading(row.mimeType) && (
        <div className="actions">
          <button
            type="button"
            className="btn secondary"
            onClick={() => requestReadIn(row.id, evidenceTitle(row))}
          >
            Read In a Pleading…
          </button>
        </div>
      )}
    </ItemView>
  );
}
