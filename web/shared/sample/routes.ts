// The sample's answers by request: one row per method and path, answered by the sample builders
// from the sample state. The page's sample backend answers through this table, and the local
// service serves every row of it too (service/routes.ts adds only what needs a real HTTP server:
// sign-in pages, tokens, uploads, downloads, event streams). A new endpoint is one row here.
// Paths match on both alike (":name" takes one decoded segment).
import { notFoundError } from "../contract/errors";
import type {
  FilesSettings,
  NewMatter,
  RegistrationBody,
} from "../contract/records";
import { Router, type RoutePattern } from "../contract/routeTable";
import { SAMPLE_CASE_ID } from "./case";
import * as checks from "./checks";
import { sampleExportManifest } from "./export";
import {
  findSampleRow,
  sampleBuilders,
  sampleEvidence,
  sampleFilesSettings,
  sampleMatter,
  sampleMatters,
  sampleSaveFilesSettings,
} from "./index";
import { sampleRunningTimer, sampleTimeEntries } from "./time";

export interface SampleRequest {
  params: Record<string, string>;
  query: URLSearchParams;
  body: unknown;
}

export interface SampleRoute extends RoutePattern {
  /** The answer; null or undefined is the not-found record for a GET and no body for a send. */
  answer(request: SampleRequest): unknown;
  /**
   * What the service checks of the body before it answers: the body the answer then takes, or a
   * thrown 400 error record. Run by the local service; the page's bodies are its own.
   */
  check?: (body: unknown) => unknown;
  /** The service's status of an answer, when not 200. */
  status?: number;
}

// The firm is reached through one of its cases, which the sample must know.
const firmRoute = (
  method: SampleRoute["method"],
  suffix: string,
  answer: (r: SampleRequest) => unknown,
  check?: SampleRoute["check"],
): SampleRoute => ({
  method,
  path: `/api/v1/matters/:matter${suffix}`,
  check,
  answer: (r) => {
    if (!sampleMatter(r.params.matter!)) throw notFoundError();
    return answer(r);
  },
});

// Sample agent runs finish on their third look.
const sampleJobs = new Map<string, { looks: number }>();

// Bodies come from the page's own request functions or through the row's check, so they have the
// shape their builder takes.
const body = <T>(r: SampleRequest) => r.body as T;

/** The filtered list in one answer, or a page of it when the request names a limit or a cursor. */
function evidence(matterId: string, query: URLSearchParams) {
  const all = sampleEvidence(matterId, query.get("q") ?? "");
  if (!all || !(query.has("limit") || query.has("cursor"))) return all;
  const limit = Math.min(Math.max(Number(query.get("limit")) || 200, 1), 200);
  const start = Math.max(Number(query.get("cursor")) || 0, 0);
  const items =
    query.get("order") === "desc" ? [...all.items].reverse() : all.items;
  const next = start + limit < items.length ? String(start + limit) : null;
  return {
    items: items.slice(start, start + limit),
    nextCursor: next,
    total: all.total,
  };
}

export const sampleRoutes: SampleRoute[] = [
  { method: "GET", path: "/api/v1/me", answer: () => sampleBuilders.me() },
  {
    method: "GET",
    path: "/api/v1/firms",
    answer: () => ({ items: sampleBuilders.firms() }),
  },
  {
    method: "GET",
    path: "/api/v1/matters",
    answer: () => ({ matters: sampleMatters() }),
  },
  {
    method: "POST",
    path: "/api/v1/firms/:firm/matters",
    check: checks.newMatter,
    status: 201,
    answer: (r) =>
      sampleBuilders.createMatter(r.params.firm!, body<NewMatter>(r)),
  },
  {
    method: "GET",
    path: "/api/v1/matters/:matter",
    answer: (r) => sampleMatter(r.params.matter!),
  },
  {
    method: "GET",
    path: "/api/v1/matters/:matter/files-settings",
    answer: (r) => sampleFilesSettings(r.params.matter!),
  },
  {
    method: "PATCH",
    path: "/api/v1/matters/:matter/files-settings",
    check: checks.record,
    answer: (r) =>
      sampleSaveFilesSettings(
        r.params.matter!,
        body<Partial<FilesSettings>>(r),
      ),
  },
  {
    method: "GET",
    path: "/api/v1/matters/:matter/counts",
    answer: (r) => sampleBuilders.counts(r.params.matter!),
  },
  {
    method: "GET",
    path: "/api/v1/matters/:matter/time/entries",
    answer: (r) => sampleTimeEntries(r.params.matter!),
  },
  {
    method: "GET",
    path: "/api/v1/time/timer",
    answer: () => sampleRunningTimer(),
  },
  {
    method: "POST",
    path: "/api/v1/matters/:matter/time/ping",
    answer: () => null,
  },
  {
    method: "GET",
    path: "/api/v1/matters/:matter/export",
    answer: (r) => sampleExportManifest(r.params.matter!),
  },

  // Evidence: the page's sample asks for the whole filtered list, the program for pages.
  {
    method: "GET",
    path: "/api/v1/matters/:matter/evidence",
    answer: (r) => evidence(r.params.matter!, r.query),
  },
  {
    method: "POST",
    path: "/api/v1/matters/:matter/evidence/register",
    check: checks.record,
    answer: (r) => sampleBuilders.register(body<RegistrationBody>(r)),
  },
  {
    method: "GET",
    path: "/api/v1/matters/:matter/evidence/:evidence",
    answer: ({ params }) =>
      sampleMatter(params.matter!) && params.matter === SAMPLE_CASE_ID
        ? (findSampleRow(params.evidence!) ?? null)
        : null,
  },
  {
    method: "POST",
    path: "/api/v1/matters/:matter/evidence/:evidence/upload-request",
    answer: () => sampleBuilders.uploadRequest(),
  },
  {
    method: "POST",
    path: "/api/v1/matters/:matter/evidence/:evidence/fingerprint-mismatch",
    answer: () => sampleBuilders.fingerprintMismatch(),
  },
  {
    method: "POST",
    path: "/api/v1/matters/:matter/ingestions/:ingestion/apply",
    answer: () => sampleBuilders.applyReading(),
  },

  // The assistant's agents
  {
    method: "POST",
    path: "/api/v1/matters/:matter/assistant/agents/:agent/jobs",
    answer: () => {
      const id = `sample-job-${sampleJobs.size + 1}`;
      sampleJobs.set(id, { looks: 0 });
      return { id, status: "QUEUED", found: null };
    },
  },
  {
    method: "GET",
    path: "/api/v1/matters/:matter/assistant/jobs/:job",
    answer: ({ params }) => {
      const job = sampleJobs.get(params.job!);
      if (!job) throw notFoundError();
      job.looks += 1;
      return job.looks >= 3
        ? { id: params.job, status: "DONE", found: 3 }
        : { id: params.job, status: "RUNNING", found: null };
    },
  },

  // The account and the signed-in devices
  {
    method: "GET",
    path: "/api/v1/account",
    answer: () => sampleBuilders.account(),
  },
  {
    method: "PATCH",
    path: "/api/v1/account",
    check: (b) => checks.members(b, ["barNumber", "phone"]),
    answer: (r) => sampleBuilders.saveAccount(body(r)),
  },
  {
    method: "GET",
    path: "/api/v1/devices",
    answer: () => sampleBuilders.devices(),
  },
  {
    method: "DELETE",
    path: "/api/v1/devices",
    answer: () => sampleBuilders.signOutOtherDevices(),
  },
  {
    method: "DELETE",
    path: "/api/v1/devices/:device",
    answer: (r) => sampleBuilders.signOutDevice(r.params.device!),
  },
  {
    method: "GET",
    path: "/api/v1/integrations",
    answer: () => sampleBuilders.integrations(),
  },

  // The firm, its people, seats, walls and AI usage
  firmRoute("GET", "/firm", () => sampleBuilders.firmDetails()),
  firmRoute(
    "PATCH",
    "/firm",
    (r) => sampleBuilders.saveFirm(body(r)),
    checks.firmChanges,
  ),
  firmRoute("GET", "/firm/people", () => sampleBuilders.people()),
  firmRoute(
    "POST",
    "/firm/people",
    (r) => sampleBuilders.invite(body(r)),
    checks.invitation,
  ),
  firmRoute(
    "PATCH",
    "/firm/people/:person",
    (r) =>
      sampleBuilders.changeRole(
        r.params.person!,
        body<{ role: string }>(r).role,
      ),
    checks.roleChange,
  ),
  firmRoute("DELETE", "/firm/people/:person", (r) =>
    sampleBuilders.removePerson(r.params.person!),
  ),
  firmRoute("GET", "/firm/seats", () => sampleBuilders.seats()),
  firmRoute("GET", "/firm/ai-usage", () => sampleBuilders.aiUsage()),
  firmRoute("GET", "/screens", () => sampleBuilders.walls()),
  firmRoute(
    "POST",
    "/screens",
    (r) => sampleBuilders.addWall(body(r)),
    checks.wall,
  ),
  firmRoute("DELETE", "/screens/:wall", (r) =>
    sampleBuilders.liftWall(r.params.wall!),
  ),
];

let router: Router<SampleRoute> | null = null;

/**
 * Runs the route of `method` and `path` (its query included) now and gives its answer; a path
 * the sample does not know throws the not-found record.
 */
export function answerSample(
  method: string,
  path: string,
  requestBody: unknown,
): unknown {
  router ??= new Router(sampleRoutes);
  const at = path.indexOf("?");
  const pathname = at < 0 ? path : path.slice(0, at);
  const query = new URLSearchParams(at < 0 ? "" : path.slice(at + 1));
  const found = router.match(method, pathname);
  if (found.kind !== "found") throw notFoundError();
  return found.route.answer({
    params: found.params,
    query,
    body: requestBody,
  });
}
