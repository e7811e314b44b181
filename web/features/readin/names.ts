// How the reading tells organisations from people, and when two names are the same person.

/** Matches a name that reads as an organisation: one of these words, whole, maybe with a full stop. */
export const entityPattern =
  /\b(?:inc|llc|l\.l\.c|llp|lp|ltd|corp|corporation|company|co|partners|group|bank|trust|holdings|ventures|associates|plc|pc|pllc|n\.a|foundation|university|county|city|state|department)\.?(?!\w)/i;

/** Lower-case, without full stops and commas, blanks collapsed and trimmed. */
export function normaliseName(name: string): string {
  return name.toLowerCase().replace(/[.,]/g, "").replace(/\s+/g, " ").trim();
}

const partyRoles: Record<string, string> = {
  PLAINTIFF: "Plaintiff",
  DEFENDANT: "Defendant",
  COUNTERCLAIMANT: "Counterclaimant",
  COUNTERDEFENDANT: "Counterdefendant",
  THIRD_PARTY_PLAINTIFF: "Third-party plaintiff",
  THIRD_PARTY_DEFENDANT: "Third-party defendant",
  NOMINAL: "Nominal party",
  NON_PARTY: "Named",
};

/** The text shown for a party's role; `other` for a role the table does not hold. */
export function partyRoleText(role: unknown, other: string): string {
  return typeof role === "string" && Object.hasOwn(partyRoles, role)
    ? partyRoles[role]!
    : other;
}

const months = [
  "Jan",
  "Feb",
  "Mar",
  "Apr",
  "May",
  "Jun",
  "Jul",
  "Aug",
  "Sep",
  "Oct",
  "Nov",
  "Dec",
];

/** A pleaded date: "4 Jan 2024" from its ISO day, else as the pleading wrote it. */
export function pleadedDate(iso: string | null, display: string): string {
  const m = iso ? /^(\d{4})-(\d{2})-(\d{2})$/.exec(iso) : null;
  const month = m ? months[Number(m[2]) - 1] : undefined;
  if (!m || !month) return display;
  return `${Number(m[3])} ${month} ${m[1]}`;
}
