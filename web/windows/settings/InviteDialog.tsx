// Inviting a person to the firm, or on the live service to this case.
import { useState } from "react";
import { invitePerson } from "../../shared/contract/firmRequests";
import { Field, FormGrid, Select, TextInput } from "../../shared/kit/fields";
import { Modal } from "../../shared/kit/Modal";
import { runWithToast } from "../../shared/frame/undo";
import { isInvitableEmail, roleOptions, seatLine, seatOf } from "./firmRules";

const ROLE_SEATS_HINT =
  "Attorneys and lead attorneys take an attorney seat, paralegals a paralegal seat; administrators are free. A seat added mid-month is charged for the rest of the month.";
const LIVE_INVITE_HINT =
  "They join this case and the firm. If the invitation email doesn’t go, resend it from the web’s Admin page. ";

export interface PersonDialogProps {
  matterId: string;
  live: boolean;
  onDone: () => unknown;
  onClose: () => void;
}

export function InviteDialog({
  matterId,
  live,
  onDone,
  onClose,
}: PersonDialogProps) {
  const [name, setName] = useState("");
  const [email, setEmail] = useState("");
  const [role, setRole] = useState("ATTORNEY");
  const [busy, setBusy] = useState(false);
  const submit = async () => {
    setBusy(true);
    const done = await runWithToast(
      `Invited ${name.trim()}`,
      () => invitePerson(matterId, { name, email, role }),
      onDone,
    );
    setBusy(false);
    if (done) onClose();
  };
  return (
    <Modal
      title="Invite a person"
      submitLabel="Send invitation"
      onCancel={onClose}
      onSubmit={() => void submit()}
      busy={busy}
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
