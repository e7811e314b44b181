// The new-case window's service calls and the rules its forms follow.
import "../../shared/contract/zod"; // the reading's answer is checked at once
import { apiSend } from "../../shared/contract/api";
import { emit, invoke } from "../../shared/contract/bridge";
import { toAppError, type AppError } from "../../shared/contract/errors";
import {
  CaptionReadingSchema,
  type CaptionFields,
  type CaptionReading,
  type Matter,
  type NewMatter,
} from "../../shared/contract/records";
import { backend } from "../../shared/contract/backend";

export const newCaseSteps = [
  { key: "pleading", label: "Pleading" },
  { key: "details", label: "Details" },
  { key: "side", label: "Side" },
  { key: "reading", label: "Reading" },
  { key: "reveal", label: "Your Case" },
] as const;
export type NewCaseStep = (typeof newCaseSteps)[number]["key"] | "form";

export const emptyCaseFields = (): CaptionFields => ({
  name: "",
  court: "",
  caseNumber: "",
  judge: "",
  plaintiffs: "",
  defendants: "",
  juryDemand: false,
});

const firmPath = (firmId: string, suffix: string) =>
  `/api/v1/firms/${encodeURIComponent(firmId)}${suffix}`;

const notLive = (): AppError => ({
  status: 0,
  code: "sample",
  message:
    "Reading your own pleading needs a Brivel OZT account. Try the sample complaint.",
});

const badAnswer = (): AppError => ({
  status: 0,
  code: "bad_response",
  message: "The service sent an answer Brivel OZT can’t read.",
});

/** The service's reading of a pleading's caption; only the live service reads files. */
export async function readCaption(
  firmId: string,
  file: string,
): Promise<CaptionReading> {
  if (!backend().can("readPleading")) throw notLive();
  let answer: unknown;
  try {
    answer = await invoke("api_multipart", {
      path: firmPath(firmId, "/caption"),
      file,
      field: "file",
    });
  } catch (failure) {
    throw toAppError(failure);
  }
  const parsed = CaptionReadingSchema.safeParse(answer);
  if (!parsed.success) throw badAnswer();
  return parsed.data;
}

/** Tells every window that the list of cases changed; nothing outside the shell. */
export function announceMattersChanged(): void {
  emit("matters-changed").catch(() => {});
}

/** Opens the case on the service, then lets every window know. */
export async function createMatter(
  firmId: string,
  body: NewMatter,
): Promise<Matter> {
  const matter = await apiSend("POST", firmPath(firmId, "/matters"), body);
  announceMattersChanged();
  return matter as Matter;
}

/** The seven caption fields of a case created from a pleading, blanks left out. */
export function pleadingFields(fields: CaptionFields) {
  const body: {
    name: string;
    plaintiffs: string;
    defendants: string;
    court?: string;
    caseNumber?: string;
    judge?: string;
    juryDemand: boolean;
  } = {
    name: fields.name.trim(),
    plaintiffs: fields.plaintiffs.trim(),
    defendants: fields.defendants.trim(),
    juryDemand: fields.juryDemand,
  };
  if (fields.court.trim() !== "") body.court = fields.court.trim();
  if (fields.caseNumber.trim() !== "")
    body.caseNumber = fields.caseNumber.trim();
  if (fields.judge.trim() !== "") body.judge = fields.judge.trim();
  return body;
}

/** The client's first word in capitals, letters and digits only, 2 to 12 characters. */
export function deriveEvidencePrefix(client: string): string {
  const word =
    client
      .toUpperCase()
      .replace(/[^A-Z0-9 ]/g, "")
      .split(" ")
      .find((w) => w !== "") ?? "";
  return word.slice(0, 12).padEnd(2, "X");
}

/** The prefix the case opens with: the typed one, else one taken from the client. */
export function prefixInForce(typed: string, client: string): string {
  const t = typed.trim();
  if (t !== "") return t.toUpperCase();
  return client.trim() === "" ? "" : deriveEvidencePrefix(client).toUpperCase();
}

export const isValidPrefix = (prefix: string): boolean =>
  /^[A-Z0-9-]{2,12}$/.test(prefix);

const practiceLabels: Record<string, string> = {
  LITIGATION: "Litigation",
  CRIMINAL_DEFENSE: "Criminal Defense",
  FAMILY: "Family",
  CORPORATE_TRANSACTIONS: "Corporate Transactions",
  CORPORATE: "Corporate",
  COMMERCIAL_CONTRACTS: "Commercial Contracts",
  EMPLOYMENT: "Employment",
  REAL_ESTATE: "Real Estate",
  INTELLECTUAL_PROPERTY: "Intellectual Property",
};
export const practiceLabel = (area: string): string =>
  Object.hasOwn(practiceLabels, area) ? practiceLabels[area]! : area;

export interface HandForm {
  practiceArea: string;
  name: string;
  client: string;
  caption: string;
  court: string;
  caseNumber: string;
  prefix: string;
  filedAt: string;
}

/** The body of a case filled in by hand: trimmed, with blank optional members left out. */
export function handBody(form: HandForm): NewMatter {
  const optional = (value: string) => {
    const t = value.trim();
    return t === "" ? undefined : t;
  };
  const body: NewMatter = {
    from: "form",
    practiceArea: form.practiceArea,
    name: form.name.trim(),
    newClient: form.client.trim(),
    evidencePrefix: prefixInForce(form.prefix, form.client),
  };
  const caption = optional(form.caption);
  const court = optional(form.court);
  const caseNumber = optional(form.caseNumber);
  if (caption !== undefined) body.caption = caption;
  if (court !== undefined) body.court = court;
  if (caseNumber !== undefined) body.caseNumber = caseNumber;
  if (form.filedAt !== "") body.filedAt = form.filedAt;
  return body;
}

/** "Read in 1:05". */
export const tookText = (ms: number): string => {
  const s = Math.max(0, Math.round(ms / 1000));
  return `${Math.floor(s / 60)}:${String(s % 60).padStart(2, "0")}`;
};
