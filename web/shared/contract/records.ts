// The service's records as the interface reads them. Every object schema is loose: the
// service may add members, and those pass through untouched.
import type { z } from "zod";
import { lazySchema } from "./lazySchema";
import { schemaLibrary } from "./schemaLibrary";

const maybe = <T extends z.ZodType>(schema: T) => schema.nullable().optional();

export const MatterRoleSchema = lazySchema((z) => z.string()); // "LEAD_ATTORNEY", "ATTORNEY", … (the service may add roles)
export const FileLocationSchema = lazySchema((z) =>
  z.enum(["FIRM_DRIVE", "ZARDEN", "ASK"]),
);

export const MetaSchema = lazySchema((z) =>
  z.looseObject({
    minDesktopVersion: maybe(z.string()),
  }),
);
export type Meta = z.infer<typeof MetaSchema>;

export const MeSchema = lazySchema((z) =>
  z.looseObject({
    id: z.string(),
    name: z.string(),
    mfaEnabled: z.boolean(),
  }),
);
export type Me = z.infer<typeof MeSchema>;

export const FirmRefSchema = lazySchema((z) =>
  z.looseObject({
    id: z.string(),
    name: z.string(),
  }),
);

export const MatterSchema = lazySchema((z) =>
  z.looseObject({
    id: z.string(),
    name: z.string(),
    caption: z.string(),
    court: maybe(z.string()),
    caseNumber: maybe(z.string()),
    role: MatterRoleSchema,
    closedAt: maybe(z.string()),
    firm: FirmRefSchema,
  }),
);
export type Matter = z.infer<typeof MatterSchema>;

export const MatterStandingSchema = lazySchema((z) =>
  z.looseObject({
    firm: z.string(), // "ok", "read-only" or "closed"
    readOnlyUntil: maybe(z.string()),
    suspended: z.boolean(),
    closed: z.boolean(),
    moduleHeld: z.boolean(),
  }),
);
export type MatterStanding = z.infer<typeof MatterStandingSchema>;

export const MatterBadgesSchema = lazySchema((z) =>
  z.looseObject({
    evidence: z.number(),
    unresolved: z.number(),
    gaps: z.number(),
    affidavits: z.number(),
    review: z.number(),
  }),
);
export type MatterBadges = z.infer<typeof MatterBadgesSchema>;

export const MatterDetailSchema = lazySchema((z) =>
  MatterSchema.extend({
    practiceArea: z.string(),
    capabilities: z.array(z.string()),
    standing: MatterStandingSchema,
    badges: MatterBadgesSchema,
    practice: maybe(z.looseObject({ outside: z.array(z.string()) })),
  }),
);
export type MatterDetail = z.infer<typeof MatterDetailSchema>;

export const FirmSchema = lazySchema((z) =>
  z.looseObject({
    id: z.string(),
    name: z.string(),
    role: z.string(),
    canOpenCases: z.boolean(),
    empty: z.boolean(),
    practiceAreas: z.array(z.string()),
    litigation: z.boolean(),
  }),
);
export type Firm = z.infer<typeof FirmSchema>;

export const FilesSettingsSchema = lazySchema((z) =>
  z.looseObject({
    allowFirmDrive: z.boolean(),
    defaultFileLocation: FileLocationSchema,
    composerDraftLocation: FileLocationSchema,
    aiOnLocalFiles: z.boolean(),
    fingerprintCheck: z.enum(["OPEN", "DAILY"]),
    shareLabel: maybe(z.string()),
  }),
);
export type FilesSettings = z.infer<typeof FilesSettingsSchema>;

export const DeviceSchema = lazySchema((z) =>
  z.looseObject({
    id: z.string(),
    deviceName: z.string(),
    platform: z.string(),
    createdAt: z.string(),
    lastUsedAt: z.string(),
    ip: maybe(z.string()),
    current: z.boolean(),
  }),
);
export type Device = z.infer<typeof DeviceSchema>;

export const EvidenceRowSchema = lazySchema((z) =>
  z.looseObject({
    id: z.string(),
    code: z.string(),
    title: z.string(),
    mimeType: maybe(z.string()),
    dateCreated: maybe(z.string()),
    location: z.enum(["ZARDEN", "FIRM_DRIVE"]),
    path: maybe(z.string()),
  }),
);
export type EvidenceRow = z.infer<typeof EvidenceRowSchema>;

export const EvidenceDetailSchema = lazySchema((z) =>
  EvidenceRowSchema.extend({
    sha256: z.string(),
  }),
);
export type EvidenceDetail = z.infer<typeof EvidenceDetailSchema>;

export const EvidencePageSchema = lazySchema((z) =>
  z.looseObject({
    items: z.array(EvidenceRowSchema),
    nextCursor: maybe(z.string()),
    total: z.number(),
  }),
);
export type EvidencePage = z.infer<typeof EvidencePageSchema>;

export const CaptionFieldsSchema = lazySchema((z) =>
  z.looseObject({
    name: z.string(),
    court: z.string(),
    caseNumber: z.string(),
    judge: z.string(),
    plaintiffs: z.string(),
    defendants: z.string(),
    juryDemand: z.boolean(),
  }),
);
export type CaptionFields = z.infer<typeof CaptionFieldsSchema>;

export const CaptionReadingSchema = lazySchema((z) =>
  z.looseObject({
    fields: CaptionFieldsSchema,
    kind: z.string(),
    title: maybe(z.string()),
    scanned: z.boolean(),
    paragraphs: z.number(),
    counts: z.number(),
  }),
);
export type CaptionReading = z.infer<typeof CaptionReadingSchema>;

const text = (min: number, max: number) =>
  schemaLibrary().string().min(min).max(max);

export const NewMatterSchema = lazySchema((z) =>
  z.discriminatedUnion("from", [
    z.object({
      from: z.literal("pleading"),
      name: text(1, 200),
      plaintiffs: text(1, 600),
      defendants: text(1, 600),
      side: z.enum(["PLAINTIFF", "DEFENDANT"]),
      court: text(0, 300).optional(),
      caseNumber: text(0, 120).optional(),
      judge: text(0, 160).optional(),
      juryDemand: z.boolean().optional(),
    }),
    z.object({
      from: z.literal("form"),
      practiceArea: z.string(),
      name: text(1, 200),
      caption: text(0, 1000).optional(),
      newClient: text(1, 200).optional(),
      evidencePrefix: text(0, 12).optional(),
      court: z.string().optional(),
      caseNumber: z.string().optional(),
      filedAt: z.string().optional(),
    }),
  ]),
);
export type NewMatter = z.infer<typeof NewMatterSchema>;

export const ReadingPicksSchema = lazySchema((z) =>
  z.object({
    caseDetails: z.boolean(),
    pleading: z.boolean(),
    parties: z.array(z.string()).max(500),
    counts: z.array(z.number()).max(500),
    people: z.array(z.string()).max(2000),
    facts: z.array(z.number().int().nonnegative()).max(5000),
    dates: z.array(z.number().int().nonnegative()).max(5000),
    referenced: z.boolean(),
  }),
);
export type ReadingPicks = z.infer<typeof ReadingPicksSchema>;

/** The service's duplicate-file error names the row already holding the file, when it knows it. */
export const DuplicateOfSchema = lazySchema((z) =>
  z.looseObject({
    id: z.string(),
    code: z.string(),
  }),
);
export type DuplicateOf = z.infer<typeof DuplicateOfSchema>;

export const RegistrationSchema = lazySchema((z) =>
  z.looseObject({
    code: z.string(),
    duplicateOf: maybe(z.string()),
  }),
);
export type Registration = z.infer<typeof RegistrationSchema>;

/** The body of POST …/evidence/register: a case-folder file the service is told about. */
export interface RegistrationBody {
  filename: string;
  size: number;
  sha256: string;
  mimeType: string;
  relativePath: string;
  custodian?: string;
  source?: string;
}

/** One event of a recorded stream, as a reading's playback takes it. */
export interface RecordedEvent {
  at: number; // milliseconds from the start of the reading
  event: string;
  data: unknown;
}

// Settings records (account, firm, people, seats, walls, AI usage, integrations).

export const AccountDetailsSchema = lazySchema((z) =>
  z.looseObject({
    id: z.string(),
    name: z.string(),
    email: z.string(),
    barNumber: maybe(z.string()),
    phone: maybe(z.string()),
    firm: maybe(
      z.looseObject({
        id: z.string(),
        name: z.string(),
        address: maybe(z.string()),
        phone: maybe(z.string()),
      }),
    ),
  }),
);
export type AccountDetails = z.infer<typeof AccountDetailsSchema>;

export const FirmDetailsSchema = lazySchema((z) =>
  z.looseObject({
    id: z.string(),
    name: z.string(),
    address: maybe(z.string()),
    phone: maybe(z.string()),
    updatedAt: maybe(z.string()),
  }),
);
export type FirmDetails = z.infer<typeof FirmDetailsSchema>;

export const FirmPersonSchema = lazySchema((z) =>
  z.looseObject({
    id: z.string(),
    name: z.string(),
    email: z.string(),
    role: z.string(),
    seat: maybe(z.enum(["ATTORNEY", "PARALEGAL"])),
    status: z.string(),
    lastActiveAt: maybe(z.string()),
  }),
);
export type FirmPerson = z.infer<typeof FirmPersonSchema>;

export const FirmSeatsSchema = lazySchema((z) =>
  z.looseObject({
    attorneys: z.number(),
    paralegals: z.number(),
    attorneyCents: z.number(),
    paralegalCents: z.number(),
    monthlyCents: z.number(),
    invoiced: z.boolean(),
  }),
);
export type FirmSeats = z.infer<typeof FirmSeatsSchema>;

export const EthicalWallSchema = lazySchema((z) =>
  z.looseObject({
    id: z.string(),
    userId: z.string(),
    userName: z.string(),
    evidenceId: maybe(z.string()),
    documentCode: maybe(z.string()),
    documentTitle: maybe(z.string()),
    confidentiality: maybe(z.string()),
    reason: z.string(),
    setBy: maybe(z.string()),
    setOn: z.string(),
  }),
);
export type EthicalWall = z.infer<typeof EthicalWallSchema>;

export const AiUsageSchema = lazySchema((z) =>
  z.looseObject({
    periodStart: z.string(),
    periodEnd: z.string(),
    firstMonth: z.boolean(),
    allowance: z.number(),
    usedFromAllowance: z.number(),
    topUpTokens: z.number(),
    unlimited: z.boolean(),
    byPerson: z.array(
      z.looseObject({
        userId: maybe(z.string()),
        name: z.string(),
        seat: maybe(z.string()),
        tokens: z.number(),
      }),
    ),
  }),
);
export type AiUsage = z.infer<typeof AiUsageSchema>;

export const IntegrationSchema = lazySchema((z) =>
  z.looseObject({
    key: z.string(),
    name: z.string(),
    status: z.string(),
    account: maybe(z.string()),
    lastSyncAt: maybe(z.string()),
    webPath: z.string(),
    available: z.boolean(),
  }),
);
export type Integration = z.infer<typeof IntegrationSchema>;

/** Case roles and their labels. */
export const matterRoleLabels: Record<string, string> = {
  LEAD_ATTORNEY: "Lead attorney",
  ATTORNEY: "Attorney",
  PARALEGAL: "Paralegal",
  ADMINISTRATOR: "Administrator",
};
