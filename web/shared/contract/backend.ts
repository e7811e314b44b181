// The active backend: the service itself, or the sample case answering the same questions.
import { lazySchema } from "./lazySchema";
import { apiGet, backendKind, matterPath, type BackendKind } from "./api";
import {
  EvidencePageSchema,
  MatterDetailSchema,
  MatterSchema,
  MeSchema,
  type EvidencePage,
  type EvidenceRow,
  type Matter,
  type MatterDetail,
  type Me,
} from "./records";

/**
 * What one backend can do and the other cannot. Windows and areas ask for these, never which
 * backend is active, so a backend that gains one needs no change outside this module.
 * - "session": a signed-in session with a service: signing out ends it, idleness locks it, the
 *   windows name its server and firms, and a sample pleading read there is not kept.
 * - "transfer": files go to and come from the service through the app's own transfers.
 * - "readPleading": the service reads the user's own pleading.
 * - "assistant": the assistant answers questions.
 * - "activityPing": the service records which screen of a case the user works in.
 * - "caseRoles": a person's role is changed per case, and people are deactivated, not removed.
 */
export type Capability =
  | "session"
  | "transfer"
  | "readPleading"
  | "assistant"
  | "activityPing"
  | "caseRoles";

export interface Backend {
  can(capability: Capability): boolean;
  me(): Promise<Me>;
  matters(): Promise<Matter[]>;
  matter(id: string): Promise<MatterDetail>;
  evidence(matterId: string, filter?: { q?: string }): Promise<EvidencePage>;
}

export const EVIDENCE_PAGE_SIZE = 200;
export const EVIDENCE_ROW_LIMIT = 20_000;

const MattersAnswerSchema = lazySchema((z) =>
  z.looseObject({ matters: z.array(MatterSchema) }),
);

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
      EvidencePageSchema,
    );
    items.push(...page.items);
    total = page.total;
    cursor = page.nextCursor ?? null;
  } while (cursor && items.length < EVIDENCE_ROW_LIMIT);
  return { items, nextCursor: cursor, total };
}

const liveBackend: Backend = {
  can: () => true,
  me: () => apiGet("/api/v1/me", MeSchema),
  matters: async () =>
    (await apiGet("/api/v1/matters", MattersAnswerSchema)).matters,
  matter: (id) => apiGet(matterPath(id), MatterDetailSchema),
  evidence: (matterId, filter) => liveEvidence(matterId, filter?.q ?? ""),
};

// The sample answers the whole filtered list at once: it holds every row on this page already.
const sampleBackend: Backend = {
  can: () => false,
  me: () => apiGet("/api/v1/me"),
  matters: async () =>
    (await apiGet<{ matters: Matter[] }>("/api/v1/matters")).matters,
  matter: (id) => apiGet(matterPath(id)),
  evidence: (matterId, filter) => {
    const q = filter?.q ?? "";
    const query = q ? `?${new URLSearchParams({ q }).toString()}` : "";
    return apiGet(matterPath(matterId, `/evidence${query}`));
  },
};

const backends: Record<BackendKind, Backend> = {
  live: liveBackend,
  sample: sampleBackend,
};

/** The active backend, as the request layer decides it. */
export function backend(): Backend {
  return backends[backendKind()];
}
