// The sample backend's state for this page and the builders that answer from it.
import { notFoundError } from "../contract/errors";
import type {
  EvidencePage,
  FilesSettings,
  Matter,
  MatterDetail,
  NewMatter,
  Registration,
  RegistrationBody,
} from "../contract/records";
import {
  applyFilesSettings,
  builtInMatters,
  defaultFilesSettings,
  freshCaseState,
  newSampleRow,
  sampleDetail,
  SAMPLE_CASE_ID,
  titleOfFile,
  type SampleCaseState,
  type SampleEvidenceRow,
} from "./case";
import {
  freshFirmState,
  sampleAccount,
  sampleAddWall,
  sampleAiUsage,
  sampleChangeRole,
  sampleFirms,
  sampleIntegrations,
  sampleInvite,
  sampleLiftWall,
  sampleMe,
  sampleRemovePerson,
  sampleSaveAccount,
  sampleSaveFirm,
  sampleSeats,
  sampleSignOutDevice,
  sampleSignOutOtherDevices,
  type SampleFirmState,
} from "./firm";
import { addSampleOpenedCase, sampleOpenedCases } from "./opened";

export interface SampleState {
  firm: SampleFirmState;
  case: SampleCaseState;
}

let state: SampleState = { firm: freshFirmState(), case: freshCaseState() };

/** The sample state of this page; builders change it in place. */
export const sampleState = (): SampleState => state;

/** Starts the sample over (tests). */
export function resetSample(): void {
  state = { firm: freshFirmState(), case: freshCaseState() };
}

/** Built-in cases first, then those opened by hand. */
export function sampleMatters(): Matter[] {
  return [...builtInMatters, ...sampleOpenedCases()];
}

/** A case by id, looked up among the opened ones first; null when unknown. */
export function sampleMatter(id: string): MatterDetail | null {
  const found =
    sampleOpenedCases().find((m) => m.id === id) ??
    builtInMatters.find((m) => m.id === id);
  return found ? sampleDetail(found, state.case) : null;
}

/** The case's evidence rows matching `q` (code or title), sorted by code; null for an unknown case. */
export function sampleEvidence(matterId: string, q = ""): EvidencePage | null {
  if (!sampleMatter(matterId)) return null;
  const rows = matterId === SAMPLE_CASE_ID ? state.case.evidence : [];
  const needle = q.trim().toLowerCase();
  const items = rows
    .filter(
      (r) =>
        needle === "" || `${r.code} ${r.title}`.toLowerCase().includes(needle),
    )
    .sort((a, b) => (a.code < b.code ? -1 : a.code > b.code ? 1 : 0));
  return { items, nextCursor: null, total: items.length };
}

/** The sample case's counts of `matterId`; none for the other cases. */
export function sampleCounts(matterId: string) {
  if (!sampleMatter(matterId)) return null;
  return { items: matterId === SAMPLE_CASE_ID ? state.case.counts : [] };
}

export const findSampleRow = (
  evidenceId: string,
): SampleEvidenceRow | undefined =>
  state.case.evidence.find((r) => r.id === evidenceId);

export function appendSampleRow(row: SampleEvidenceRow): void {
  state.case.evidence.push(row);
  if (row.location === "FIRM_DRIVE")
    state.case.drive.set(row.id, {
      sha256: row.sha256,
      path: row.path ?? null,
      originalFilename: row.path?.split("/").pop() ?? row.title,
    });
}

/** Marks a row as kept on the service, in the row and in its case-folder record. */
export function markSampleRowOnService(evidenceId: string): SampleEvidenceRow {
  const row = findSampleRow(evidenceId);
  if (!row) throw notFoundError();
  row.location = "ZARDEN";
  row.path = null;
  const record = state.case.drive.get(evidenceId);
  if (record) record.path = null;
  return row;
}

/** The id of the row whose case-folder record holds this fingerprint, if any. */
export function sampleRowBySha(sha256: string): SampleEvidenceRow | undefined {
  for (const [id, record] of state.case.drive)
    if (record.sha256 === sha256) return findSampleRow(id);
  return undefined;
}

/** POST …/evidence/register: a known fingerprint is a duplicate, else a new firm-drive row. */
export function sampleRegister(
  body: RegistrationBody,
  now: Date,
): Registration {
  const duplicate = sampleRowBySha(body.sha256);
  if (duplicate) return { code: duplicate.code, duplicateOf: duplicate.id };
  const row = newSampleRow(
    state.case.evidence,
    {
      title: titleOfFile(body.filename),
      custodian: body.custodian?.trim() || null,
      evidenceType: "OTHER",
      mimeType: body.mimeType,
      byteSize: body.size,
      location: "FIRM_DRIVE",
      path: body.relativePath,
      sha256: body.sha256,
    },
    now,
  );
  state.case.evidence.push(row);
  state.case.drive.set(row.id, {
    sha256: body.sha256,
    path: body.relativePath,
    originalFilename: body.filename,
  });
  return { code: row.code, duplicateOf: null };
}

/** "sample-", the name's slug cut to 40 characters, "-" and the time in base 36. */
export function sampleMatterId(name: string, nowMs: number): string {
  const slug = name
    .trim()
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, "-")
    .replace(/^-+|-+$/g, "")
    .slice(0, 40);
  return `sample-${slug}-${nowMs.toString(36)}`;
}

const trimmedOrNull = (text: string | undefined) => {
  const t = text?.trim() ?? "";
  return t === "" ? null : t;
};

/** POST /api/v1/firms/<firm>/matters: the new case, remembered as opened by hand. */
export function sampleCreateMatter(
  firmId: string,
  body: NewMatter,
  nowMs: number,
): Matter {
  const firm = sampleFirms(state.firm).find((f) => f.id === firmId);
  if (!firm) throw notFoundError();
  const name = body.name.trim();
  const caption =
    body.from === "pleading"
      ? `${body.plaintiffs.trim()} v. ${body.defendants.trim()}`
      : (trimmedOrNull(body.caption) ?? name);
  const matter = {
    id: sampleMatterId(name, nowMs),
    name,
    caption,
    court: trimmedOrNull(body.court),
    caseNumber: trimmedOrNull(body.caseNumber),
    practiceArea: body.from === "pleading" ? "LITIGATION" : body.practiceArea,
    role: "LEAD_ATTORNEY",
    closedAt: null,
    firm: { id: firm.id, name: firm.name },
  };
  addSampleOpenedCase(matter);
  return matter;
}

/** The case's file settings; null for an unknown case. */
export function sampleFilesSettings(matterId: string): FilesSettings | null {
  if (!sampleMatter(matterId)) return null;
  return state.case.filesSettings.get(matterId) ?? defaultFilesSettings();
}

export function sampleSaveFilesSettings(
  matterId: string,
  changes: Partial<FilesSettings>,
): FilesSettings {
  const current = sampleFilesSettings(matterId);
  if (!current) throw notFoundError();
  const next = applyFilesSettings(current, changes);
  state.case.filesSettings.set(matterId, next);
  return next;
}

/**
 * The sample builders of the requests the frame's windows make, bound to this page's sample
 * state; the sample routes (./routes.ts) and the local service answer with them.
 */
export const sampleBuilders = {
  me: () => sampleMe(state.firm),
  firms: () => sampleFirms(state.firm),
  account: () => sampleAccount(state.firm),
  saveAccount: (changes: {
    barNumber?: string | null;
    phone?: string | null;
  }) => sampleSaveAccount(state.firm, changes),
  devices: () => ({ devices: state.firm.devices }),
  signOutDevice: (id: string) => sampleSignOutDevice(state.firm, id),
  signOutOtherDevices: () => sampleSignOutOtherDevices(state.firm),
  firmDetails: () => state.firm.details,
  saveFirm: (changes: {
    name?: string;
    address?: string | null;
    phone?: string | null;
  }) => sampleSaveFirm(state.firm, changes, new Date()),
  people: () => ({ items: state.firm.people }),
  invite: (body: { name: string; email: string; role: string }) =>
    sampleInvite(state.firm, body),
  changeRole: (personId: string, role: string) =>
    sampleChangeRole(state.firm, personId, role),
  removePerson: (personId: string) => sampleRemovePerson(state.firm, personId),
  seats: () => sampleSeats(state.firm),
  walls: () => ({ items: state.firm.walls }),
  addWall: (body: {
    userId: string;
    evidenceId?: string | null;
    confidentiality?: string | null;
    reason: string;
  }) => {
    const row = body.evidenceId ? findSampleRow(body.evidenceId) : undefined;
    if (body.evidenceId && !row) throw notFoundError();
    return sampleAddWall(
      state.firm,
      body,
      row ? { code: row.code, title: row.title } : null,
      new Date(),
    );
  },
  liftWall: (wallId: string) => sampleLiftWall(state.firm, wallId),
  aiUsage: () => sampleAiUsage(state.firm, new Date()),
  integrations: () => ({ items: sampleIntegrations() }),
  counts: (matterId: string) => sampleCounts(matterId),
  register: (body: RegistrationBody) => sampleRegister(body, new Date()),
  createMatter: (firmId: string, body: NewMatter) =>
    sampleCreateMatter(firmId, body, Date.now()),
  uploadRequest: () => ({ notified: 2 }),
  fingerprintMismatch: () => null,
  applyReading: () => ({ ok: true }),
};
