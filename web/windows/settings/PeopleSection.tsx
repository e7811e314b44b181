// The firm's people and their roles: the list, invitations, role changes and removals.
import { useMutation, useQuery, useQueryClient } from "@tanstack/react-query";
import { useState } from "react";
import { backend } from "../../shared/contract/backend";
import { meQuery } from "../../shared/contract/matter";
import {
  deactivatePersonMutation,
  firmPeopleQuery,
} from "../../shared/contract/people";
import type { FirmPerson } from "../../shared/contract/records";
import type { MenuItem } from "../../shared/kit/menuLogic";
import { runWithToast } from "../../shared/frame/undo";
import { canChangeRole } from "./firmRules";
import { InviteDialog } from "./InviteDialog";
import { ListSection } from "./ListSection";
import { peopleColumns } from "./peopleColumns";
import { RemoveDialog } from "./RemoveDialog";
import { RoleDialog } from "./RoleDialog";
import type { FirmContext } from "./useFirmContext";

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
      columns={peopleColumns}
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
        </>
      }
    />
  );
}
