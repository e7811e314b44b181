// A person's role: the firm role on the sample, the role on this case on the live service.
import { useState } from "react";
import { changeRole } from "../../shared/contract/firmRequests";
import type { FirmPerson } from "../../shared/contract/records";
import { Field, FormGrid, Select } from "../../shared/kit/fields";
import { Modal } from "../../shared/kit/Modal";
import { runUndoable, runWithToast } from "../../shared/frame/undo";
import {
  canChangeRole,
  firmRoleLabel,
  roleOptions,
  seatLine,
  seatOf,
} from "./firmRules";
import type { PersonDialogProps } from "./InviteDialog";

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

export function RoleDialog({
  matterId,
  live,
  person,
  isSelf,
  onDone,
  onClose,
}: PersonDialogProps & { person: FirmPerson; isSelf: boolean }) {
  const [role, setRole] = useState(
    canChangeRole(person.role) ? person.role : "ATTORNEY",
  );
  const [busy, setBusy] = useState(false);
  const label = firmRoleLabel(role).toLowerCase();
  const submit = async () => {
    let done: boolean;
    setBusy(true);
    if (live) {
      // A live change reaches only this case and may move a seat: the service keeps no undo for it.
      done = await runWithToast(
        `Made ${person.name} ${label} on this case`,
        () => changeRole(matterId, person.id, role),
        onDone,
      );
    } else if (role === person.role) {
      done = true;
    } else {
      const before = person.role;
      done = await runUndoable({
        label: `Made ${person.name} ${label}`,
        run: () => changeRole(matterId, person.id, role),
        undo: () => changeRole(matterId, person.id, before),
        refresh: onDone,
      });
    }
    setBusy(false);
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
      busy={busy}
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
