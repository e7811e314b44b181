// Firm: the firm's details, its people and roles, seats and billing, and the case's ethical walls.
import { useMutation, useQuery, useQueryClient } from "@tanstack/react-query";
import { useState } from "react";
import {
  firmDetailsQuery,
  firmSeatsQuery,
  saveFirmMutation,
} from "../../shared/contract/firmRequests";
import type { FirmDetails } from "../../shared/contract/records";
import { Field, FormGrid, TextArea, TextInput } from "../../shared/kit/fields";
import { Modal } from "../../shared/kit/Modal";
import { showWebPage } from "../../shared/frame/services";
import { runUndoable } from "../../shared/frame/undo";
import {
  ATTORNEY_SEAT_CENTS,
  dollars,
  firmChanges,
  PARALEGAL_SEAT_CENTS,
  seatSum,
} from "./firmRules";
import { PeopleSection } from "./PeopleSection";
import { useFirmContext, type FirmContext } from "./useFirmContext";
import { WallsSection } from "./WallsSection";
import { AdminPill, PaneNote, PrefsRow, PrefsSection } from "./widgets";

export function FirmPane({ focusMatter }: { focusMatter: string | null }) {
  const firm = useFirmContext(focusMatter);
  if (firm.id === null)
    return <PaneNote>{firm.loading ? "Loading…" : "No open cases"}</PaneNote>;
  return (
    <div className="prefs-form">
      <DetailsSection firm={firm} matterId={firm.id} />
      <PeopleSection firm={firm} matterId={firm.id} />
      <SeatsSection firm={firm} matterId={firm.id} />
      <WallsSection firm={firm} matterId={firm.id} />
    </div>
  );
}

interface SectionProps {
  firm: FirmContext;
  matterId: string;
}

function DetailsSection({ firm, matterId }: SectionProps) {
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

function SeatsSection({ firm, matterId }: SectionProps) {
  const seats = useQuery(firmSeatsQuery(matterId));
  // Billing is the firm's business: a suspended firm shows its seats but offers no action.
  return (
    <PrefsSection
      title="Seats and billing"
      extra={
        firm.blocked ? (
          <AdminPill />
        ) : (
          <button
            type="button"
            className="btn secondary"
            onClick={() => showWebPage("/billing")}
          >
            Manage billing…
          </button>
        )
      }
    >
      {seats.data && (
        <>
          <PrefsRow
            label="Attorney seats"
            hint="Lead attorneys and attorneys. A firm always has at least one."
          >
            <span className="mono">
              {seatSum(
                seats.data.attorneys,
                ATTORNEY_SEAT_CENTS,
                seats.data.attorneyCents,
              )}
            </span>
          </PrefsRow>
          <PrefsRow label="Paralegal seats">
            <span className="mono">
              {seatSum(
                seats.data.paralegals,
                PARALEGAL_SEAT_CENTS,
                seats.data.paralegalCents,
              )}
            </span>
          </PrefsRow>
          <PrefsRow
            label="Free"
            hint="Administrators, staff, clients, experts and witnesses."
          >
            No charge
          </PrefsRow>
          <PrefsRow
            label="Monthly total"
            hint="Payment, cards and receipts are on the web."
          >
            <span className="inline">
              <b>{dollars(seats.data.monthlyCents)}</b>
              {seats.data.invoiced && (
                <span className="pill slate">Invoiced</span>
              )}
            </span>
          </PrefsRow>
        </>
      )}
    </PrefsSection>
  );
}
