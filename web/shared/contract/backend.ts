// The active backend: the service itself, or the sample case answering the same questions.
import { z } from "zod";
import { apiGet, backendKind, matterPath, type BackendKind } from "./api";
import {
  EvidencePageSchema,
  FilesSettingsSchema,
  MatterDetailSchema,
  MatterSchema,
  MeSchema,
  type EvidencePage,
  type EvidenceRow,
  type FilesSettings,
  type Matter,
  type MatterDetail,
  type Me,
} from "./records";
import { apiSend } from "./api";
import { sampleMe } from "./sample/firm";
import {
  sampleEvidence,
  sampleFilesSettings,
  sampleMatter,
  sampleMatters,
  sampleSaveFilesSettings,
  sampleState,
} from "./sample";

export interface Backend {
  kind: BackendKind;
  me(): Promise<Me>;
  matters(): Promise<Matter[]>;
  matter(id: string): Promise<MatterDetail>;
  evidence(matterId: string, filter?: { q?: string }): Promise<EvidencePage>;
}

export const EVIDENCE_PAGE_SIZE = 200;
export const EVIDENCE_ROW_LIMIT = 20_000;

const MattersAnswerSchema = z.looseObject({ matters: z.array(MatterSchema) });

function evidenceQuery(q: string, cursor: string | null): string {
  const params = new URLSearchParams({
    limit: String(EVIDENCE_PAGE_SIZE),
    sort: "code",
    order: "asc",
  });
  if (q) params.set("q", q);
  if (cursor) params.set("cursor", cursor);
  return `?${params.toString()}`;
}

/** Fetches pages of 200 until no cursor is left or 20,000 rows are held. */
async function liveEvidence(
  matterId: string,
  q: string,
): Promise<EvidencePage> {
  const items: EvidenceRow[] = [];
  let cursor: string | null = null;
  let total = 0;
  do {
    const page: EvidencePage = await apiGet(
      matterPath(matterId, `/evidence${evidenceQuery(q, cursor)}`),
      () => null,
      EvidencePageSchema,
    );
    items.push(...page.items);
    total = page.total;
    cursor = page.nextCursor ?? null;
  } while (cursor && items.length < EVIDENCE_ROW_LIMIT);
  return { items, nextCursor: cursor, total };
}

const liveBackend: Backend = {
  kind: "live",
  me: () => apiGet("/api/v1/me", () => null, MeSchema),
  matters: async () =>
    (await apiGet("/api/v1/matters", () => null, MattersAnswerSchema)).matters,
  matter: (id) => apiGet(matterPath(id), () => null, MatterDetailSchema),
  evidence: (matterId, filter) => liveEvidence(matterId, filter?.q ?? ""),
};

const sampleBackend: Backend = {
  kind: "sample",
  me: () => apiGet("/api/v1/me", () => sampleMe(sampleState().firm)),
  matters: () => apiGet("/api/v1/matters", sampleMatters),
  matter: (id) => apiGet(matterPath(id), () => sampleMatter(id)),
  evidence: (matterId, filter) =>
    apiGet(matterPath(matterId, "/evidence"), () =>
      sampleEvidence(matterId, filter?.q ?? ""),
    ),
};

/** The active backend: live only inside the shell with "zr.backend" = "live". */
export function backend(): Backend {
  return backendKind() === "live" ? liveBackend : sampleBackend;
}

/** The case's file settings. */
export function getFilesSettings(matterId: string): Promise<FilesSettings> {
  return apiGet(
    matterPath(matterId, "/files-settings"),
    () => sampleFilesSettings(matterId),
    FilesSettingsSchema,
  );
}

/** Saves only the changed members and answers the settings as stored. */
export function saveFilesSettings(
  matterId: string,
  changes: Partial<FilesSettings>,
): Promise<FilesSettings> {
  return apiSend(
    "PATCH",
    matterPath(matterId, "/files-settings"),
    changes,
    () => sampleSaveFilesSettings(matterId, changes),
    FilesSettingsSchema,
  );
}
