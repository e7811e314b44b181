// Seats, prices, roles and the other wording of the Firm and AI panes.
import type { FirmChanges } from "../../shared/contract/firmRequests";
import {
  matterRoleLabels,
  type FirmDetails,
} from "../../shared/contract/records";

export const ATTORNEY_SEAT_CENTS = 49_500;
export const PARALEGAL_SEAT_CENTS = 19_900;
export const ATTORNEY_AI_TOKENS = 4_000_000;
export const PARALEGAL_AI_TOKENS = 1_500_000;

export type Seat = "ATTORNEY" | "PARALEGAL";

/** The seat a role takes: lead attorneys and attorneys an attorney seat, paralegals a paralegal seat. */
export function seatOf(role: string): Seat | null {
  if (role === "ATTORNEY" || role === "LEAD_ATTORNEY") return "ATTORNEY";
  if (role === "PARALEGAL") return "PARALEGAL";
  return null;
}

export const seatLabel = (seat: string | null | undefined): string =>
  seat === "ATTORNEY"
    ? "Attorney"
    : seat === "PARALEGAL"
      ? "Paralegal"
      : "Free";

const seatCents = (seat: Seat): number =>
  seat === "ATTORNEY" ? ATTORNEY_SEAT_CENTS : PARALEGAL_SEAT_CENTS;

/** "$1,485": cents as whole US dollars. */
export function dollars(cents: number): string {
  return `$${Math.round(cents / 100).toLocaleString("en-US")}`;
}

/** "Attorney seat · $495/month", or "No seat · free". */
export function seatLine(seat: Seat | null): string {
  return seat
    ? `${seatLabel(seat)} seat · ${dollars(seatCents(seat))}/month`
    : "No seat · free";
}

/** "3 × $495 = $1,485". */
export const seatSum = (
  count: number,
  unitCents: number,
  totalCents: number,
): string => `${count} × ${dollars(unitCents)} = ${dollars(totalCents)}`;

const otherRoles: Record<string, string> = {
  EXPERT: "Expert",
  CLIENT: "Client",
  WITNESS: "Witness",
};

export const firmRoleLabel = (role: string): string =>
  matterRoleLabels[role] ?? otherRoles[role] ?? role;

/** The roles this pane can give, in order. */
export const roleOptions = [
  "LEAD_ATTORNEY",
  "ATTORNEY",
  "PARALEGAL",
  "ADMINISTRATOR",
].map((value) => ({
  value,
  label: matterRoleLabels[value]!,
}));

export const canChangeRole = (role: string): boolean =>
  roleOptions.some((o) => o.value === role);

export const confidentialityOptions = [
  { value: "CONFIDENTIAL", label: "Confidential" },
  { value: "HIGHLY_CONFIDENTIAL", label: "Highly confidential" },
  { value: "AEO", label: "Attorneys’ eyes only" },
];

export const confidentialityLabel = (level: string): string =>
  confidentialityOptions.find((o) => o.value === level)?.label ?? level;

/**
 * An address an invitation can go to: no blanks, exactly one at sign with something before it,
 * and after it something, a dot and something. Checked on the trimmed text.
 */
export function isInvitableEmail(text: string): boolean {
  const email = text.trim();
  if (/\s/.test(email)) return false;
  const parts = email.split("@");
  if (parts.length !== 2) return false;
  const [local, domain] = parts as [string, string];
  return local.length > 0 && /.\../.test(domain);
}

const orNone = (text: string) => (text.trim() === "" ? null : text.trim());

/** The members of the dialog's values that differ from the stored details, new and old. */
export function firmChanges(
  stored: FirmDetails,
  typed: { name: string; address: string; phone: string },
) {
  const next: FirmChanges = {};
  const old: FirmChanges = {};
  const name = typed.name.trim();
  if (name !== stored.name) {
    next.name = name;
    old.name = stored.name;
  }
  for (const key of ["address", "phone"] as const) {
    const value = orNone(typed[key]);
    if (value !== (stored[key] ?? null)) {
      next[key] = value;
      old[key] = stored[key] ?? null;
    }
  }
  return { next, old };
}
