// The firm's people and their roles: the list, invitations, role changes and removals.
import { useMutation, useQuery, useQueryClient } from "@tanstack/react-query";
import { useState } from "react";
import { backend } from "../../shared/contract/backend";
import { meQuery } from "../../shared/contract/matter";
import {
  changeRoleMutation,
  deactivatePersonMutation,
  firmPeopleQuery,
  invitePersonMutation,
} from "../../shared/contract/people";
import type { FirmPerson } from "../../shared/contract/records";
import { formatDateTime } from "../../shared/frame/format";
import { DataTable, type Column } from "../../shared/kit/DataTable";
import {
  Field,
  FormGrid,
  Hint,
  Select,
  TextInput,
} from "../../shared/kit/fields";
import type { MenuItem } from "../../shared/kit/menuLogic";
import { ConfirmDialog, Modal } from "../../shared/kit/Modal";
import { runUndoable, runWithToast } from "../../shared/frame/undo";
import {
  canChangeRole,
  firmRoleLabel,
  isInvitableEmail,
  roleOptions,
  seatLabel,
  seatLine,
  seatOf,
} from "./firmRules";
import type { FirmContext } from "./useFirmContext";
import { AdminPill, PrefsSection } from "./widgets";

const columns: Column<FirmPerson>[] = [
  {
    key: "name",
    label: "Name",
    width: "minmax(120px,1fr)",
    sort: (p) => p.name,
    render: (p) => (
      <span className="inline">
        {p.name}
        {p.status === "INVITED" && <span className="pill amber">Invited</span>}
      </span>
    ),
  },
  {
    key: "email",
    label: "Email",
    width: "minmax(140px,1.2fr)",
    sort: (p) => p.email,
    render: (p) => <span className="muted">{p.email}</span>,
  },
  {
    key: "role",
    label: "Firm role",
    width: "120px",
    sort: (p) => firmRoleLabel(p.role),
    render: (p) => firmRoleLabel(p.role),
  },
  {
    key: "seat",
    label: "Seat",
    width: "90px",
    sort: (p) => seatLabel(p.seat),
    render: (p) =>
      p.seat ? (
        <span className={p.seat === "ATTORNEY" ? "pill brand" : "pill violet"}>
          {seatLabel(p.seat)}
        </span>
      ) : (
        <span className="muted">Free</span>
      ),
  },
  {
    key: "active",
    label: "Last active",
    width: "150px",
    sort: (p) => p.lastActiveAt ?? null,
    render: (p) => formatDateTime(p.lastActiveAt),
  },
];

type Dialog =
  | { kind: "invite" }
  | { kind: "role"; person: FirmPerson }
  | { kind: "remove"; person: FirmPerson };

export function PeopleSection({
  firm,
  matterId,
}: {
  firm: FirmContext;
  matterId: string;
}) {
  const people = useQuery(firmPeopleQuery(matterId));
  const deactivate = useMutation(
    deactivatePersonMutation(useQueryClient(), matterId),
  );
  const me = useQuery(meQuery());
  const [selection, setSelection] = useState<string[]>([]);
  const [dialog, setDialog] = useState<Dialog | null>(null);
  const live = backend().can("caseRoles");
  const canManage = firm.can("user.manage");
  const rows = people.data ?? [];
  const selected = rows.find((p) => p.id === selection.at(-1));

  const menu = (picked: FirmPerson[]): MenuItem[] => {
    const person = picked.length === 1 ? picked[0] : undefined;
    if (!canManage || !person) return [];
    const items: MenuItem[] = [];
    if (canChangeRole(person.role))
      items.push({
        label: live ? "Change Role on This Case…" : "Change Role…",
        onSelect: () => setDialog({ kind: "role", person }),
      });
    if (person.id !== me.data?.id) {
      if (items.length > 0) items.push("sep");
      items.push({
        label: live ? "Deactivate Account…" : "Remove from Firm…",
        danger: true,
        onSelect: () => setDialog({ kind: "remove", person }),
      });
    }
    return items;
  };

  return (
    <PrefsSection
      title="People and roles"
      extra={
        canManage ? (
          <span className="inline">
            {selected && canChangeRole(selected.role) && (
              <button
                type="button"
                className="btn secondary"
                onClick={() => setDialog({ kind: "role", person: selected })}
              >
                {live ? "Change role on this case…" : "Change role…"}
              </button>
            )}
            <button
              type="button"
              className="btn"
              onClick={() => setDialog({ kind: "invite" })}
            >
              Invite person…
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
          getId={(p) => p.id}
          selection={selection}
          onSelection={setSelection}
          defaultSort={{ key: "name", dir: 1 }}
          label="People"
          loading={people.isLoading}
          onOpen={(p) =>
            canManage &&
            canChangeRole(p.role) &&
            setDialog({ kind: "role", person: p })
          }
          menu={menu}
        />
      </div>
      {dialog?.kind === "invite" && (
        <InviteDialog
          matterId={matterId}
          live={live}
          onClose={() => setDialog(null)}
        />
      )}
      {dialog?.kind === "role" && (
        <RoleDialog
          matterId={matterId}
          live={live}
          person={dialog.person}
          isSelf={dialog.person.id === me.data?.id}
          onClose={() => setDialog(null)}
        />
      )}
      {dialog?.kind === "remove" && (
        <RemoveDialog
          live={live}
          person={dialog.person}
          onCancel={() => setDialog(null)}
          onConfirm={() => {
            const { person } = dialog;
            setDialog(null);
            setSelection([]);
            void runWithToast(
              `${live ? "Deactivated" : "Removed"} ${person.name}`,
              () => deactivate.mutateAsync(person.id),
            );
          }}
        />
      )}
    </PrefsSection>
  );
}

const ROLE_SEATS_HINT =
  "Attorneys and lead attorneys take an attorney seat, paralegals a paralegal seat; administrators are free. A seat added mid-month is charged for the rest of the month.";
const LIVE_INVITE_HINT =
  "They join this case and the firm. If the invitation email doesn’t go, resend it from the web’s Admin page. ";

interface DialogProps {
  matterId: string;
  live: boolean;
  onClose: () => void;
}

function InviteDialog({ matterId, live, onClose }: DialogProps) {
  const [name, setName] = useState("");
  const [email, setEmail] = useState("");
  const [role, setRole] = useState("ATTORNEY");
  const invite = useMutation(invitePersonMutation(useQueryClient(), matterId));
  const submit = async () => {
    const done = await runWithToast(`Invited ${name.trim()}`, () =>
      invite.mutateAsync({ name, email, role }),
    );
    if (done) onClose();
  };
  return (
    <Modal
      title="Invite a person"
      submitLabel="Send invitation"
      onCancel={onClose}
      onSubmit={() => void submit()}
      busy={invite.isPending}
      canSubmit={name.trim() !== "" && isInvitableEmail(email)}
    >
      <FormGrid>
        <Field label="Name">
          <TextInput value={name} onChange={setName} />
        </Field>
        <Field label="Email">
          <TextInput type="email" value={email} onChange={setEmail} />
        </Field>
        <Field
          label={live ? "Role on this case" : "Firm role"}
          hint={(live ? LIVE_INVITE_HINT : "") + ROLE_SEATS_HINT}
        >
          <Select value={role} onChange={setRole} options={roleOptions} />
        </Field>
        <Field label="Seat">
          <span className="field-text">{seatLine(seatOf(role))}</span>
        </Field>
      </FormGrid>
    </Modal>
  );
}

/** The role dialog's hint: what a live change does, and a warning when it is the user's own role. */
export function roleHint(live: boolean, isSelf: boolean): string | undefined {
  const parts = [
    live
      ? "Changes their role on this case only. Their other cases keep theirs. Can’t be undone here."
      : "",
    isSelf
      ? "Your own role. The server refuses a change that would leave nobody able to manage people."
      : "",
  ].filter((p) => p !== "");
  return parts.length > 0 ? parts.join(" ") : undefined;
}

function RoleDialog({
  matterId,
  live,
  person,
  isSelf,
  onClose,
}: DialogProps & { person: FirmPerson; isSelf: boolean }) {
  const [role, setRole] = useState(
    canChangeRole(person.role) ? person.role : "ATTORNEY",
  );
  const change = useMutation(changeRoleMutation(useQueryClient(), matterId));
  const label = firmRoleLabel(role).toLowerCase();
  const submit = async () => {
    let done: boolean;
    if (live) {
      // A live change reaches only this case and may move a seat: the service keeps no undo for it.
      done = await runWithToast(
        `Made ${person.name} ${label} on this case`,
        () => change.mutateAsync({ personId: person.id, role }),
      );
    } else if (role === person.role) {
      done = true;
    } else {
      const before = person.role;
      done = await runUndoable({
        label: `Made ${person.name} ${label}`,
        run: () => change.mutateAsync({ personId: person.id, role }),
        undo: () => change.mutateAsync({ personId: person.id, role: before }),
      });
    }
    if (done) onClose();
  };
  return (
    <Modal
      title={
        live ? `${person.name}: role on this case` : `Role for ${person.name}`
      }
      width={440}
      onCancel={onClose}
      onSubmit={() => void submit()}
      busy={change.isPending}
    >
      <FormGrid>
        <Field
          label={live ? "Role on this case" : "Firm role"}
          hint={roleHint(live, isSelf)}
          wide
        >
          <Select value={role} onChange={setRole} options={roleOptions} />
        </Field>
        {!live && (
          <Field label="Seat" wide>
            <span className="field-text">{seatLine(seatOf(role))}</span>
          </Field>
        )}
      </FormGrid>
    </Modal>
  );
}

function RemoveDialog({
  live,
  person,
  onCancel,
  onConfirm,
}: {
  live: boolean;
  person: FirmPerson;
  onCancel: () => void;
  onConfirm: () => void;
}) {
  const seat =
    person.seat === "ATTORNEY" || person.seat === "PARALEGAL"
      ? person.seat
      : null;
  return (
    <ConfirmDialog
      title={
        live
          ? `Deactivate ${person.name}?`
          : `Remove ${person.name} from the firm?`
      }
      confirmLabel={live ? "Deactivate" : "Remove"}
      onCancel={onCancel}
      onConfirm={onConfirm}
    >
      <dl className="kv">
        <dt>Seat</dt>
        <dd>{seatLine(seat)}</dd>
        {live && (
          <>
            <dt className="inline">
              Devices
              <Hint text="Can’t be undone here. Turning the account back on is on the web’s Admin page." />
            </dt>
            <dd>Signed out everywhere</dd>
          </>
        )}
      </dl>
    </ConfirmDialog>
  );
}
