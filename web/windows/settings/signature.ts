// The signature block: what changed in the form, and the lines Composer puts under a signature.
import type { AccountChanges } from "../../shared/contract/accountRequests";
import type { AccountDetails } from "../../shared/contract/records";

/** A field's value as stored: trimmed, and none when nothing is left. */
export function normalised(text: string): string | null {
  const trimmed = text.trim();
  return trimmed === "" ? null : trimmed;
}

export interface SignatureForm {
  barNumber: string;
  phone: string;
}

/** The members whose normalised value differs from the account's, with new and old values. */
export function signatureChanges(
  account: AccountDetails,
  form: SignatureForm,
): { next: AccountChanges; old: AccountChanges } {
  const next: AccountChanges = {};
  const old: AccountChanges = {};
  for (const key of ["barNumber", "phone"] as const) {
    const stored = account[key] ?? null;
    const typed = normalised(form[key]);
    if (typed !== stored) {
      next[key] = typed;
      old[key] = stored;
    }
  }
  return { next, old };
}

/** One line each; lines that would be empty are left out. */
export function signatureLines(
  account: AccountDetails,
  form: SignatureForm,
): string[] {
  const bar = normalised(form.barNumber);
  const firm = account.firm ?? null;
  const phone = normalised(form.phone) ?? firm?.phone ?? null;
  const lines = [
    `/s/ ${account.name}`,
    bar ? `${account.name}, #${bar}` : account.name,
    firm?.name ?? "",
    ...(firm?.address ?? "").split("\n"),
    phone ? `Telephone: ${phone}` : "",
    account.email,
  ];
  return lines.map((line) => line.trim()).filter((line) => line !== "");
}
