// The active backend: the service itself, or the sample case answering the same questions.
import { lazySchema } from "./lazySchema";
import {
  apiGet,
  apiGetWithAhead,
  backendKind,
  checkAnswer,
  matterPath,
  type BackendKind,
} from "./api";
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
import { isEvidencePage } from "./evidencePage";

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
  /**
   * Every row of the case (up to 20,000); `onPage`, when given, hears the rows held so far
   * after each page but the last. Its `items` is the list's own array, which goes on growing:
   * a hearer that keeps the rows copies them (copying every page would cost O(n²)).
   */
  evidence(
    matterId: string,
    filter?: { q?: string },
    onPage?: (soFar: EvidencePage) => void,
  ): Promise<EvidencePage>;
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

// What an unchecked page says of the next one: its cursor and how many rows it holds.
function nextOf(raw: unknown): { cursor: string | null; rows: number } {
  if (typeof raw !== "object" || raw === null) return { cursor: null, rows: 0 };
  const { nextCursor, items } = raw as {
    nextCursor?: unknown;
    items?: unknown;
  };
  return {
    cursor: typeof nextCursor === "string" && nextCursor ? nextCursor : null,
    rows: Array.isArray(items) ? items.length : 0,
  };
}

// A page the native side read ahead and sent along: the path that asks for it and its answer.
function heldPage(value: unknown): { path: string; value: unknown } | null {
  if (typeof value !== "object" || value === null) return null;
  const { path, value: answer } = value as { path?: unknown; value?: unknown };
  return typeof path === "string" ? { path, value: answer } : null;
}

/**
 * Fetches pages of 200 until no cursor is left, a page brings no rows (a service that keeps
 * giving a cursor with nothing behind it would be asked forever) or 20,000 rows are held. The
 * native side reads the pages ahead and sends along those it holds: each is taken as the answer
 * of the very path the list asks next, and checked as an asked page is; the rest are asked for.
 */
async function liveEvidence(
  matterId: string,
  q: string,
  onPage?: (soFar: EvidencePage) => void,
): Promise<EvidencePage> {
  // Sent along with the last answer, in list order.
  let held: unknown[] = [];
  const ask = (cursor: string | null): Promise<unknown> => {
    const path = matterPath(matterId, `/evidence${evidenceQuery(q, cursor)}`);
    const next = heldPage(held[0]);
    if (next && next.path === path) {
      held.shift();
      return Promise.resolve(next.value);
    }
    // A page that does not follow the last one is not taken, nor any after it.
    held = [];
    const asked = apiGetWithAhead(path).then(({ answer, ahead }) => {
      held = ahead;
      return answer;
    });
    asked.catch(() => {}); // a page asked ahead is awaited only if this one checks out
    return asked;
  };
  const items: EvidenceRow[] = [];
  let cursor: string | null = null;
  let total = 0;
  let asked: Promise<unknown> | null = ask(null);
  while (asked) {
    const raw = await asked;
    // The next page is asked for before this one is checked and shown: the service's time and
    // the page's own work overlap, which they cannot when each waits for the other.
    const ahead = nextOf(raw);
    asked =
      ahead.cursor &&
      ahead.rows > 0 &&
      items.length + ahead.rows < EVIDENCE_ROW_LIMIT
        ? ask(ahead.cursor)
        : null;
    const page = isEvidencePage(raw)
      ? raw
      : await checkAnswer(raw, EvidencePageSchema);
    items.push(...page.items);
    total = page.total;
    // An empty cursor names no page: asked for, it would be the first page again.
    cursor = page.nextCursor || null;
    const more =
      cursor !== null &&
      page.items.length > 0 &&
      items.length < EVIDENCE_ROW_LIMIT;
    if (more && (!asked || cursor !== ahead.cursor)) asked = ask(cursor);
    if (!more) asked = null;
    if (onPage && more) onPage({ items, nextCursor: cursor, total });
  }
  return { items, nextCursor: cursor, total };
}

const liveBackend: Backend = {
  can: () => true,
  me: () => apiGet("/api/v1/me", MeSchema),
  matters: async () =>
    (await apiGet("/api/v1/matters", MattersAnswerSchema)).matters,
  matter: (id) => apiGet(matterPath(id), MatterDetailSchema),
  evidence: (matterId, filter, onPage) =>
    liveEvidence(matterId, filter?.q ?? "", onPage),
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
