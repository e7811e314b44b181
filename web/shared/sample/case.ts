// The sample case: its matters, evidence rows with their case-folder records, counts and file
// settings. Everything here is fictional; the state lives in this page only.
import type {
  EvidenceRow,
  FilesSettings,
  Matter,
  MatterDetail,
} from "../contract/records";
import { allCapabilities } from "./capabilities";
import { SAMPLE_FIRM_ID } from "./firm";

export const SAMPLE_CASE_ID = "sample-calder-freight";
export const SAMPLE_EVIDENCE_PREFIX = "CAL";
const FIRM = { id: SAMPLE_FIRM_ID, name: "Harrow Vance LLP" };

/** A sample evidence row: the fields the frame reads plus the rest the service sends. */
export interface SampleEvidenceRow extends EvidenceRow {
  custodian: string | null;
  evidenceType: string;
  privilege: string;
  confidentiality: string;
  productionStatus: string;
  significance: string | null;
  byteSize: number;
  pageCount: number | null;
  batesStart: string | null;
  batesEnd: string | null;
  uploadedAt: string;
  sha256: string;
  factLinks: number;
  issueLinks: number;
}

/** What the sample keeps about a file held in the case folder, by evidence id. */
export interface DriveRecord {
  sha256: string | null;
  path: string | null;
  originalFilename: string;
}

export interface SampleCount {
  id: string;
  number: number;
  title: string;
}

interface SampleMatter extends Matter {
  practiceArea: string;
}

export const builtInMatters: SampleMatter[] = [
  {
    id: SAMPLE_CASE_ID,
    name: "Calder Freight v. Norwood Logistics",
    caption: "Calder Freight Co. v. Norwood Logistics, Inc.",
    court: "Superior Court of Marlow County",
    caseNumber: "24-CV-01873",
    role: "LEAD_ATTORNEY",
    closedAt: null,
    firm: FIRM,
    practiceArea: "LITIGATION",
  },
  {
    id: "sample-brightwater-supply",
    name: "Brightwater Supply Agreement",
    caption: "Brightwater Mills / Tessaly Foods supply agreement",
    court: null,
    caseNumber: null,
    role: "ATTORNEY",
    closedAt: null,
    firm: FIRM,
    practiceArea: "COMMERCIAL_CONTRACTS",
  },
  {
    id: "sample-okafor-lindqvist",
    name: "Okafor v. Lindqvist Dental",
    caption: "Mara Okafor v. Lindqvist Dental Group, PLLC",
    court: "District Court of Eastvale",
    caseNumber: "22-CV-00419",
    role: "PARALEGAL",
    closedAt: "2025-06-30T17:00:00Z",
    firm: FIRM,
    practiceArea: "LITIGATION",
  },
];

/** A stand-in fingerprint: 64 hex digits that differ from code to code. */
export function fakeSha256(seed: string): string {
  let out = "";
  let h = 0x811c9dc5;
  for (let round = 0; out.length < 64; round++) {
    for (const ch of `${seed}:${round}`)
      h = Math.imul(h ^ ch.charCodeAt(0), 0x01000193) >>> 0;
    out += h.toString(16).padStart(8, "0");
  }
  return out.slice(0, 64);
}

type RowSeed = [
  code: string,
  title: string,
  type: string,
  mime: string,
  created: string | null,
  custodian: string | null,
  path: string | null, // set: kept in the case folder
];

const rowSeeds: RowSeed[] = [
  [
    "CAL-0101",
    "Complaint",
    "PLEADING",
    "application/pdf",
    "2024-03-11",
    null,
    null,
  ],
  [
    "CAL-0102",
    "Answer and affirmative defenses",
    "PLEADING",
    "application/pdf",
    "2024-04-22",
    null,
    null,
  ],
  [
    "CAL-0103",
    "Master freight services agreement",
    "CONTRACT",
    "application/pdf",
    "2021-07-01",
    "Jonah Calder",
    "Evidence/Master services agreement.pdf",
  ],
  [
    "CAL-0104",
    "Rate schedule, amendment 2",
    "CONTRACT",
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document",
    "2022-11-14",
    "Jonah Calder",
    "Evidence/Rate schedule amendment 2.docx",
  ],
  [
    "CAL-0201",
    "Bill of lading 4471",
    "DOCUMENT",
    "application/pdf",
    "2023-08-03",
    "Priya Raman",
    "Evidence/Shipping/BOL 4471.pdf",
  ],
  [
    "CAL-0202",
    "Delivery exception report",
    "DOCUMENT",
    "application/pdf",
    "2023-08-09",
    "Priya Raman",
    null,
  ],
  [
    "CAL-0203",
    "Email: Hollis to Calder re late loads",
    "EMAIL",
    "message/rfc822",
    "2023-08-10",
    "Jonah Calder",
    "Evidence/Mail/Hollis late loads.eml",
  ],
  [
    "CAL-0204",
    "Warehouse temperature log, August",
    "SPREADSHEET",
    "text/csv",
    "2023-08-31",
    "Priya Raman",
    "Evidence/Temperature log August.csv",
  ],
  [
    "CAL-0205",
    "Photographs of damaged pallets",
    "PHOTOGRAPH",
    "image/png",
    "2023-08-12",
    "Priya Raman",
    null,
  ],
  [
    "CAL-0206",
    "Norwood board minutes, March",
    "DOCUMENT",
    "application/pdf",
    "2024-03-20",
    null,
    null,
  ],
  [
    "CAL-0207",
    "Invoice 88-1203 and payment ledger",
    "SPREADSHEET",
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
    "2023-09-30",
    "Evan Brooks",
    "Evidence/Invoices/88-1203 ledger.xlsx",
  ],
  [
    "CAL-0208",
    "Notice of termination",
    "CORRESPONDENCE",
    "application/pdf",
    "2023-10-02",
    "Jonah Calder",
    null,
  ],
  [
    "CAL-0209",
    "Insurance claim file",
    "DOCUMENT",
    "application/pdf",
    null,
    "Evan Brooks",
    "Evidence/Insurance claim file.pdf",
  ],
  [
    "CAL-0210",
    "Dispatch call recording, 8 August",
    "AUDIO",
    "audio/mpeg",
    "2023-08-08",
    "Priya Raman",
    null,
  ],
];

function seededRow(
  [code, title, type, mime, created, custodian, path]: RowSeed,
  i: number,
): SampleEvidenceRow {
  return {
    id: code.toLowerCase(),
    code,
    title,
    custodian,
    evidenceType: type,
    privilege: "NON_PRIVILEGED",
    confidentiality:
      code === "CAL-0206" ? "HIGHLY_CONFIDENTIAL" : "CONFIDENTIAL",
    productionStatus: i < 2 ? "PRODUCED" : "COLLECTED",
    significance: i % 3 === 0 ? "KEY" : null,
    mimeType: mime,
    byteSize: 48_000 + i * 91_733,
    pageCount: mime === "application/pdf" ? 2 + ((i * 7) % 40) : null,
    dateCreated: created,
    batesStart: null,
    batesEnd: null,
    uploadedAt: `2024-05-${String(2 + i).padStart(2, "0")}T15:00:00Z`,
    location: path ? "FIRM_DRIVE" : "ZARDEN",
    path,
    sha256: fakeSha256(code),
    factLinks: (i * 3) % 5,
    issueLinks: i % 2,
  };
}

export interface SampleCaseState {
  evidence: SampleEvidenceRow[];
  drive: Map<string, DriveRecord>;
  counts: SampleCount[];
  filesSettings: Map<string, FilesSettings>;
}

export function freshCaseState(): SampleCaseState {
  const evidence = rowSeeds.map(seededRow);
  const drive = new Map<string, DriveRecord>();
  for (const row of evidence)
    if (row.path)
      drive.set(row.id, {
        sha256: row.sha256,
        path: row.path,
        originalFilename: row.path.split("/").pop()!,
      });
  return {
    evidence,
    drive,
    counts: [
      { id: "count-1", number: 1, title: "Breach of contract" },
      {
        id: "count-2",
        number: 2,
        title: "Breach of the implied covenant of good faith",
      },
      { id: "count-3", number: 3, title: "Negligent misrepresentation" },
      { id: "count-4", number: 4, title: "Unjust enrichment" },
    ],
    filesSettings: new Map(),
  };
}

/** The matter's full record as the sample service would answer it. */
export function sampleDetail(
  matter: Matter & { practiceArea?: unknown },
  state: SampleCaseState,
): MatterDetail {
  const main = matter.id === SAMPLE_CASE_ID;
  const closed = Boolean(matter.closedAt);
  return {
    ...matter,
    practiceArea:
      typeof matter.practiceArea === "string"
        ? matter.practiceArea
        : "LITIGATION",
    capabilities: [...allCapabilities],
    standing: {
      firm: "ok",
      readOnlyUntil: null,
      suspended: false,
      closed,
      moduleHeld: true,
    },
    badges: {
      evidence: main ? state.evidence.length : 0,
      unresolved: main ? 3 : 0,
      gaps: main ? 4 : 0,
      affidavits: main ? 2 : 0,
      review: main ? 5 : 0,
    },
  };
}

/** The sample's first answer of a case's file settings. */
export const defaultFilesSettings = (): FilesSettings => ({
  allowFirmDrive: true,
  defaultFileLocation: "FIRM_DRIVE",
  composerDraftLocation: "FIRM_DRIVE",
  aiOnLocalFiles: true,
  fingerprintCheck: "OPEN",
  shareLabel: "\\\\hv-files\\Cases",
});

/** Applies changed members; a firm drive that is not allowed sends everything to the service. */
export function applyFilesSettings(
  current: FilesSettings,
  changes: Partial<FilesSettings>,
): FilesSettings {
  const next = { ...current, ...changes };
  if (!next.allowFirmDrive) {
    next.defaultFileLocation = "ZARDEN";
    next.composerDraftLocation = "ZARDEN";
    next.aiOnLocalFiles = false;
  }
  return next;
}

/**
 * The next code of the sample series: the prefix, "-" and 211 plus the number of rows whose
 * number part begins with "02", four digits. Rows may have been removed, and past 0999 the
 * count no longer grows, so a code already in use is skipped rather than handed out twice.
 */
export function nextSampleEvidenceCode(
  rows: readonly { code: string }[],
  prefix = SAMPLE_EVIDENCE_PREFIX,
): string {
  const numberPart = (code: string) =>
    code.startsWith(`${prefix}-`) ? code.slice(prefix.length + 1) : "";
  const used = new Set(rows.map((r) => r.code));
  let n = 211 + rows.filter((r) => numberPart(r.code).startsWith("02")).length;
  const codeOf = (k: number) => `${prefix}-${String(k).padStart(4, "0")}`;
  while (used.has(codeOf(n))) n++;
  return codeOf(n);
}

/** A new sample row with the fields every added row starts with. */
export function newSampleRow(
  rows: readonly { code: string }[],
  fields: {
    title: string;
    custodian: string | null;
    evidenceType: string;
    mimeType: string;
    byteSize: number;
    location: "ZARDEN" | "FIRM_DRIVE";
    path: string | null;
    sha256: string;
  },
  now: Date,
): SampleEvidenceRow {
  const code = nextSampleEvidenceCode(rows);
  return {
    id: code.toLowerCase(),
    code,
    privilege: "NON_PRIVILEGED",
    confidentiality: "CONFIDENTIAL",
    productionStatus: "COLLECTED",
    significance: null,
    pageCount: null,
    dateCreated: null,
    batesStart: null,
    batesEnd: null,
    uploadedAt: now.toISOString(),
    factLinks: 0,
    issueLinks: 0,
    ...fields,
  };
}

/** The file name less its last extension. */
export function titleOfFile(fileName: string): string {
  const dot = fileName.lastIndexOf(".");
  return dot > 0 ? fileName.slice(0, dot) : fileName;
}
