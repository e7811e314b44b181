// The firm's people and their roles: the list, invitations, role changes and removals.
import { useQuery, useQueryClient } from "@tanstack/react-query";
import { useState } from "react";
import { backendKind } from "../../shared/contract/api";
import { meQuery } from "../../shared/contract/matter";
import {
  deactivatePerson,
  firmPeople,
} from "../../shared/contract/firmRequests";
import type { FirmPerson } from "../../shared/contract/records";
import { formatDateTime } from "../../shared/frame/format";
import type { Column } from "../../shared/kit/DataTable";
import type { MenuItem } from "../../shared/kit/menuLogic";
import { runWithToast } from "../../shared/frame/undo";
import { canChangeRole, firmRoleLabel, seatLabel } from "./firmRules";
import { InviteDialog } from "./InviteDialog";
import { settingsKeys } from "./keys";
import { ListSection } from "./ListSection";
import { RemoveDialog } from "./RemoveDialog";
import { RoleDialog } from "./RoleDialog";
import type { FirmContext } from "./useFirmContext";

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
  const client = useQueryClient();
  const people = useQuery({
    queryKey: settingsKeys.firmPeople(matterId),
    queryFn: () => firmPeople(matterId),
  });
  const me = useQuery(meQuery());
  const [selection, setSelection] = useState<string[]>([]);
  const [dialog, setDialog] = useState<Dialog | null>(null);
  const live = backendKind() === "live";
  const canManage = firm.can("user.manage");
  const rows = people.data ?? [];
  const selected = rows.find((p) => p.id === selection.at(-1));
  const changed = () =>
    client.invalidateQueries({ queryKey: settingsKeys.firmAll });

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
    <ListSection
      title="People and roles"
      canManage={canManage}
      actions={
        <>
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
        </>
      }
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
      dialogs={
        <>
          {dialog?.kind === "invite" && (
            <InviteDialog
              matterId={matterId}
              live={live}
              onDone={changed}
              onClose={() => setDialog(null)}
            />
          )}
          {dialog?.kind === "role" && (
            <RoleDialog
              matterId={matterId}
              live={live}
              person={dialog.person}
              isSelf={dialog.person.id === me.data?.id}
              onDone={changed}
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
                  () => deactivatePerson(matterId, person.id),
                  changed,
                );
              }}
            />
          )}
        </>
      }
    />
  );
}
