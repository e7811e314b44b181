// The case's ethical walls: who is screened from which document or confidentiality level.
import { useMutation, useQuery, useQueryClient } from "@tanstack/react-query";
import { useState } from "react";
import {
  liftScreenMutation,
  screensQuery,
} from "../../shared/contract/firmRequests";
import type { EthicalWall } from "../../shared/contract/records";
import { formatDate, formatDateTime } from "../../shared/frame/format";
import type { Column } from "../../shared/kit/DataTable";
import type { MenuItem } from "../../shared/kit/menuLogic";
import { ConfirmDialog } from "../../shared/kit/Modal";
import { runWithToast } from "../../shared/frame/undo";
import { confidentialityLabel } from "./firmRules";
import { ListSection } from "./ListSection";
import { ScreenDialog } from "./ScreenDialog";
import type { FirmContext } from "./useFirmContext";

/** What a wall screens from, in words: "<code> <title>", the level's label, or "—". */
export function wallFrom(wall: EthicalWall): string {
  if (wall.documentCode)
    return `${wall.documentCode} ${wall.documentTitle ?? ""}`.trim();
  if (wall.confidentiality) return confidentialityLabel(wall.confidentiality);
  return "—";
}

const columns: Column<EthicalWall>[] = [
  {
    key: "who",
    label: "Screened",
    width: "minmax(110px,1fr)",
    sort: (w) => w.userName,
    render: (w) => w.userName,
  },
  {
    key: "from",
    label: "From",
    width: "minmax(150px,1.4fr)",
    sort: (w) => w.documentCode ?? w.confidentiality ?? null,
    render: (w) =>
      w.documentCode ? (
        <span className="inline cut" title={wallFrom(w)}>
          <span className="mono">{w.documentCode}</span>
          <span className="muted">{w.documentTitle}</span>
        </span>
      ) : w.confidentiality ? (
        <span className="pill amber">
          {confidentialityLabel(w.confidentiality)}
        </span>
      ) : (
        "—"
      ),
  },
  {
    key: "reason",
    label: "Reason",
    width: "minmax(120px,1.2fr)",
    render: (w) => <span title={w.reason}>{w.reason}</span>,
  },
  {
    key: "set",
    label: "Set",
    width: "110px",
    sort: (w) => w.setOn,
    render: (w) => (
      <span
        title={
          w.setBy
            ? `${w.setBy}, ${formatDateTime(w.setOn)}`
            : formatDateTime(w.setOn)
        }
      >
        {formatDate(w.setOn)}
      </span>
    ),
  },
];

export function WallsSection({
  firm,
  matterId,
}: {
  firm: FirmContext;
  matterId: string;
}) {
  const walls = useQuery(screensQuery(matterId));
  const lift = useMutation(liftScreenMutation(useQueryClient(), matterId));
  const [selection, setSelection] = useState<string[]>([]);
  const [adding, setAdding] = useState(false);
  const [lifting, setLifting] = useState<EthicalWall | null>(null);
  const canManage = firm.can("matter.manage");
  const rows = walls.data ?? [];
  const selected = rows.find((w) => w.id === selection.at(-1));

  const menu = (picked: EthicalWall[]): MenuItem[] =>
    canManage && picked.length === 1
      ? [
          {
            label: "Lift Screen…",
            danger: true,
            onSelect: () => setLifting(picked[0]!),
          },
        ]
      : [];

  return (
    <ListSection
      title={`Ethical walls · ${firm.matter?.name ?? ""}`}
      canManage={canManage}
      actions={
        <>
          {selected && (
            <button
              type="button"
              className="btn danger"
              onClick={() => setLifting(selected)}
            >
              Lift…
            </button>
          )}
          <button type="button" className="btn" onClick={() => setAdding(true)}>
            Screen someone…
          </button>
        </>
      }
      columns={columns}
      rows={rows}
      getId={(w) => w.id}
      selection={selection}
      onSelection={setSelection}
      label="Ethical walls"
      loading={walls.isLoading}
      empty={<div className="nothing short">No walls</div>}
      menu={menu}
      dialogs={
        <>
          {adding && (
            <ScreenDialog
              matterId={matterId}
              onClose={() => setAdding(false)}
            />
          )}
          {lifting && (
            <ConfirmDialog
              title={`Lift the wall on ${lifting.userName}?`}
              confirmLabel="Lift"
              onCancel={() => setLifting(null)}
              onConfirm={() => {
                const wall = lifting;
                setLifting(null);
                setSelection([]);
                void runWithToast("Lifted an ethical wall", () =>
                  lift.mutateAsync(wall.id),
                );
              }}
            >
              <dl className="kv">
                <dt>From</dt>
                <dd>{wallFrom(lifting)}</dd>
              </dl>
            </ConfirmDialog>
          )}
        </>
      }
    />
  );
}
