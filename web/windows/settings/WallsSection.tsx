// The case's ethical walls: who is screened from which document or confidentiality level.
import { useMutation, useQuery, useQueryClient } from "@tanstack/react-query";
import { useState } from "react";
import {
  addScreenMutation,
  liftScreenMutation,
  screenDocsQuery,
  screensQuery,
  type NewWall,
} from "../../shared/contract/firmRequests";
import { firmPeopleQuery } from "../../shared/contract/people";
import type { EthicalWall } from "../../shared/contract/records";
import { formatDate, formatDateTime } from "../../shared/frame/format";
import { DataTable, type Column } from "../../shared/kit/DataTable";
import { Field, FormGrid, Select, TextArea } from "../../shared/kit/fields";
import type { MenuItem } from "../../shared/kit/menuLogic";
import { ConfirmDialog, Modal } from "../../shared/kit/Modal";
import { runUndoable, runWithToast } from "../../shared/frame/undo";
import {
  confidentialityLabel,
  confidentialityOptions,
  firmRoleLabel,
} from "./firmRules";
import type { FirmContext } from "./useFirmContext";
import { AdminPill, PrefsSection } from "./widgets";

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
        <span className="inline">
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
    <PrefsSection
      title={`Ethical walls · ${firm.matter?.name ?? ""}`}
      extra={
        canManage ? (
          <span className="inline">
            {selected && (
              <button
                type="button"
                className="btn danger"
                onClick={() => setLifting(selected)}
              >
                Lift…
              </button>
            )}
            <button
              type="button"
              className="btn"
              onClick={() => setAdding(true)}
            >
              Screen someone…
            </button>
          </span>
        ) : (
          <AdminPill />
        )
      }
    >
      <div className="prefs-list" style={{ maxHeight: 240 }}>
        <DataTable
          columns={columns}
          rows={rows}
          getId={(w) => w.id}
          selection={selection}
          onSelection={setSelection}
          label="Ethical walls"
          loading={walls.isLoading}
          empty={<div className="nothing short">No walls</div>}
          menu={menu}
        />
      </div>
      {adding && (
        <ScreenDialog matterId={matterId} onClose={() => setAdding(false)} />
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
    </PrefsSection>
  );
}

type ScreenFrom = "document" | "level";

/** The wall the dialog's choices describe, or null while something is missing. */
export function wallOf(choice: {
  userId: string;
  from: ScreenFrom;
  evidenceId: string;
  level: string;
  reason: string;
}): NewWall | null {
  if (choice.userId === "" || choice.reason.trim() === "") return null;
  if (choice.from === "document")
    return choice.evidenceId === ""
      ? null
      : {
          userId: choice.userId,
          evidenceId: choice.evidenceId,
          reason: choice.reason,
        };
  return choice.level === ""
    ? null
    : {
        userId: choice.userId,
        confidentiality: choice.level,
        reason: choice.reason,
      };
}

function ScreenDialog({
  matterId,
  onClose,
}: {
  matterId: string;
  onClose: () => void;
}) {
  const people = useQuery(firmPeopleQuery(matterId));
  const docs = useQuery(screenDocsQuery(matterId));
  const [choice, setChoice] = useState({
    userId: "",
    from: "document" as ScreenFrom,
    evidenceId: "",
    level: "",
    reason: "",
  });
  const client = useQueryClient();
  const add = useMutation(addScreenMutation(client, matterId));
  const lift = useMutation(liftScreenMutation(client, matterId));
  const set = (patch: Partial<typeof choice>) =>
    setChoice((c) => ({ ...c, ...patch }));
  const wanted = wallOf(choice);

  const submit = async () => {
    if (!wanted) return;
    // Redo sets the wall again, under a new id: undo always lifts the latest one.
    let wallId = "";
    const done = await runUndoable({
      label: "Set an ethical wall",
      run: async () => {
        wallId = (await add.mutateAsync(wanted)).id;
      },
      undo: () => lift.mutateAsync(wallId),
    });
    if (done) onClose();
  };

  return (
    <Modal
      title="Screen someone"
      submitLabel="Set the screen"
      onCancel={onClose}
      onSubmit={() => void submit()}
      busy={add.isPending}
      canSubmit={wanted !== null}
    >
      <FormGrid>
        <Field label="Who is screened" wide>
          <Select
            value={choice.userId}
            onChange={(userId) => set({ userId })}
            options={[
              { value: "", label: "Choose a person…" },
              ...(people.data ?? []).map((p) => ({
                value: p.id,
                label: `${p.name} · ${firmRoleLabel(p.role)}`,
              })),
            ]}
          />
        </Field>
        <Field
          label="Screen from"
          hint="A screened document is left out of the vault, search, reports, exports and AI for that person."
          wide
        >
          <Select
            value={choice.from}
            onChange={(from) =>
              set({ from: from === "level" ? "level" : "document" })
            }
            options={[
              { value: "document", label: "One document" },
              { value: "level", label: "A confidentiality level" },
            ]}
          />
        </Field>
        {choice.from === "document" ? (
          <Field label="Document" wide>
            <Select
              value={choice.evidenceId}
              onChange={(evidenceId) => set({ evidenceId })}
              options={[
                { value: "", label: "Choose a document…" },
                ...(docs.data?.items ?? []).map((r) => ({
                  value: r.id,
                  label: `${r.code} · ${r.title}`,
                })),
              ]}
            />
          </Field>
        ) : (
          <Field label="Level" wide>
            <Select
              value={choice.level}
              onChange={(level) => set({ level })}
              options={[
                { value: "", label: "Choose a level…" },
                ...confidentialityOptions,
              ]}
            />
          </Field>
        )}
        <Field label="Reason" hint="Hidden from the screened person." wide>
          <TextArea
            rows={2}
            value={choice.reason}
            onChange={(reason) => set({ reason })}
          />
        </Field>
      </FormGrid>
    </Modal>
  );
}
