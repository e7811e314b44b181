// Firm: the firm's details, its people and roles, seats and billing, and the case's ethical walls.
import { useQuery } from "@tanstack/react-query";
import { firmSeatsQuery } from "../../shared/contract/firmRequests";
import { showWebPage } from "../../shared/frame/services";
import { DetailsSection } from "./DetailsSection";
import {
  ATTORNEY_SEAT_CENTS,
  dollars,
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
