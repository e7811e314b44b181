import { useQuery } from "@tanstack/react-query";
import { FilePlus, FileText } from "lucide-react";
import { useState } from "react";
import { getEvidenceDetail } from "../contract/evidenceDetail";
import type { EvidenceRow } from "../contract/records";
import { AreaListPage } from "../case-areas/AreaListPage";
import { ItemState, ItemView } from "../case-areas/ItemView";
import { readInAvailable, requestReadIn, type AreaPageProps, type ItemViewProps } from "../frame/areas";
import type { Column } from "../frame/kit/DataTable";
import { InspectorHead, KeyValueList } from "../frame/kit/Inspector";
import type { MenuItem } from "../frame/kit/menuLogic";
import { formatDay } from "../frame/format";
import { useStore } from "../frame/store";
import { errorText, showToast } from "../frame/toasts";
import { pickFiles } from "../frame/windows";
import { AddToEvidenceDialog } from "../intake/AddToEvidenceDialog";
import { caseFolderSupported } from "../intake/caseFolder";
import { firmDriveMenu } from "./evidenceFiles";
import { fileKind, locationLabel } from "./evidenceLabels";
import { useEvidenceList } from "./useEvidenceList";

export const evidenceTitle = (row: Pick<EvidenceRow, "code" | "title">) => `${row.code} · ${row.title}`;

export const evidenceColumns: Column<EvidenceRow>[] = [
  { key: "code", label: "Code", width: "110px", sort: (r) => r.code, className: "mono", render: (r) => r.code },
  { key: "title", label: "Title", width: "minmax(220px, 1fr)", sort: (r) => r.title, render: (r) => r.title },
  { key: "kind", label: "Kind", width: "110px", sort: (r) => (r.mimeType ? fileKind(r.mimeType) : null), render: (r) => fileKind(r.mimeType) },
  { key: "created", label: "Created", width: "110px", sort: (r) => r.dateCreated ?? null, render: (r) => formatDay(r.dateCreated) },
  { key: "location", label: "Kept on", width: "110px", sort: (r) => locationLabel(r.location), render: (r) => locationLabel(r.location) },
];

const detailRows = (row: EvidenceRow): [string, string | null | undefined][] => [
  ["Kind", fileKind(row.mimeType)],
  ["Created", row.dateCreated ? formatDay(row.dateCreated) : null],
  ["Kept on", locationLabel(row.location)],
  ["Path", row.path],
];

/** The case's evidence. */
export function EvidenceArea({ ctx }: AreaPageProps) {
  const evidence = useEvidenceList(ctx.matterId);
  const canReadIn = useStore(readInAvailable);
  const [picked, setPicked] = useState<string[] | null>(null);
  const canUpload = ctx.can("evidence.upload") && !ctx.readOnly;
  const menu = (rows: EvidenceRow[]): MenuItem[] => {
    const readIn: MenuItem[] = canReadIn
      ? [{ label: "Read In Pleading…", disabled: rows.length !== 1, onSelect: () => rows[0] && requestReadIn(rows[0].id, evidenceTitle(rows[0])) }]
      : [];
    const files = firmDriveMenu(ctx, rows, evidenceTitle);
    return readIn.length > 0 && files.length > 0 ? [...readIn, "sep", ...files] : [...readIn, ...files];
  };
  const addFiles = async () => {
    try {
      const paths = await pickFiles();
      if (paths.length > 0) setPicked(paths);
    } catch (failure) {
      showToast(errorText(failure, "The files couldn’t be picked."), { tone: "error" });
    }
  };
  return (
    <>
      <AreaListPage
        ctx={ctx}
        title="Evidence"
        kind="evidence"
        rows={evidence.data?.items}
        loading={evidence.isPending}
        error={evidence.error}
        columns={evidenceColumns}
        getId={(r) => r.id}
        itemTitle={evidenceTitle}
        filterValues={(r) => [r.code, r.title, r.path]}
        defaultSort={{ key: "code", dir: 1 }}
        menu={menu}
        actions={
          canUpload && caseFolderSupported() ? (
            <button type="button" className="btn secondary" onClick={() => void addFiles()}>
              <FilePlus aria-hidden="true" />
              Add Files…
            </button>
          ) : null
        }
        inspect={(r) => (
          <>
            <InspectorHead icon={<FileText />} title={r.title} sub={r.code} />
            <KeyValueList rows={detailRows(r)} />
          </>
        )}
      />
      {picked && <AddToEvidenceDialog matterId={ctx.matterId} files={picked} onClose={() => setPicked(null)} />}
    </>
  );
}

/** One evidence item with its registered fingerprint. */
export function EvidenceView({ ctx, id, mode }: ItemViewProps) {
  const detail = useQuery({ queryKey: ["evidence", ctx.matterId, "item", id], queryFn: () => getEvidenceDetail(ctx.matterId, id) });
  const canReadIn = useStore(readInAvailable);
  const row = detail.data;
  if (!row) return <ItemState loading={detail.isPending} error={detail.error} missing="This evidence item is no longer in the case." />;
  return (
    <ItemView mode={mode} icon={<FileText />} title={row.title} sub={row.code} rows={[...detailRows(row), ["SHA-256", row.sha256 ? <span className="mono">{row.sha256}</span> : null]]}>
      {canReadIn && mode !== "compact" && (
        <div className="actions">
          <button type="button" className="btn secondary" onClick={() => requestReadIn(row.id, evidenceTitle(row))}>
            Read In Pleading…
          </button>
        </div>
      )}
    </ItemView>
  );
}
