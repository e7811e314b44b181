// The columns of the firm's people: name and invitation, email, firm role, seat and last activity.
import type { FirmPerson } from "../../shared/contract/records";
import { formatDateTime } from "../../shared/frame/format";
import type { Column } from "../../shared/kit/DataTable";
import { firmRoleLabel, seatLabel } from "./firmRules";

export const peopleColumns: Column<FirmPerson>[] = [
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
