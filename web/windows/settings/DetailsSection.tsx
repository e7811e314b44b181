// The firm's name, address and telephone; whoever manages the firm edits them in a dialog.
import { useMutation, useQuery, useQueryClient } from "@tanstack/react-query";
import { useState } from "react";
import {
  firmDetailsQuery,
  saveFirmMutation,
} from "../../shared/contract/firmRequests";
import type { FirmDetails } from "../../shared/contract/records";
import { Field, FormGrid, TextArea, TextInput } from "../../shared/kit/fields";
import { Modal } from "../../shared/kit/Modal";
import { runUndoable } from "../../shared/frame/undo";
import { firmChanges } from "./firmRules";
import type { FirmContext } from "./useFirmContext";
import { AdminPill, PrefsRow, PrefsSection } from "./widgets";

export function DetailsSection({
  firm,
  matterId,
}: {
  firm: FirmContext;
  matterId: string;
}) {
  const details = useQuery(firmDetailsQuery(matterId));
  const [editing, setEditing] = useState(false);
  const canEdit = firm.can("firm.manage");
  return (
    <PrefsSection
      title="Firm details"
      extra={
        canEdit ? (
          details.data && (
            <button
              type="button"
              className="btn secondary"
              onClick={() => setEditing(true)}
            >
              Edit…
            </button>
          )
        ) : (
          <AdminPill />
        )
      }
    >
      {details.data && (
        <>
          <PrefsRow label="Name">{details.data.name}</PrefsRow>
          <PrefsRow label="Address">
            <span className="prefs-lines">{details.data.address || "—"}</span>
          </PrefsRow>
          <PrefsRow label="Telephone">{details.data.phone || "—"}</PrefsRow>
        </>
      )}
      {editing && details.data && (
        <DetailsDialog
          matterId={matterId}
          stored={details.data}
          onClose={() => setEditing(false)}
        />
      )}
    </PrefsSection>
  );
}

function DetailsDialog({
  matterId,
  stored,
  onClose,
}: {
  matterId: string;
  stored: FirmDetails;
  onClose: () => void;
}) {
  const client = useQueryClient();
  const [typed, setTyped] = useState({
    name: stored.name,
    address: stored.address ?? "",
    phone: stored.phone ?? "",
  });
  const save = useMutation(saveFirmMutation(client, matterId));
  const submit = async () => {
    const { next, old } = firmChanges(stored, typed);
    if (Object.keys(next).length === 0) {
      onClose();
      return;
    }
    const done = await runUndoable({
      label: "Changed firm details",
      run: () => save.mutateAsync(next),
      undo: () => save.mutateAsync(old),
    });
    if (done) onClose();
  };
  return (
    <Modal
      title="Firm details"
      onCancel={onClose}
      onSubmit={() => void submit()}
      busy={save.isPending}
      canSubmit={typed.name.trim() !== ""}
    >
      <FormGrid>
        <Field label="Name" wide>
          <TextInput
            value={typed.name}
            onChange={(name) => setTyped((t) => ({ ...t, name }))}
          />
        </Field>
        <Field
          label="Address"
          hint="Used in court captions and signature blocks."
          wide
        >
          <TextArea
            rows={3}
            value={typed.address}
            onChange={(address) => setTyped((t) => ({ ...t, address }))}
          />
        </Field>
        <Field label="Telephone">
          <TextInput
            value={typed.phone}
            onChange={(phone) => setTyped((t) => ({ ...t, phone }))}
          />
        </Field>
      </FormGrid>
    </Modal>
  );
}
