import type { FirmPerson } from "../../shared/contract/records";
import { Hint } from "../../shared/kit/fields";
import { ConfirmDialog } from "../../shared/kit/Modal";
import { seatLine } from "./firmRules";

/** Removing a person from the firm, or on the live service deactivating their account. */
export function RemoveDialog({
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
