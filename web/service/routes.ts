// Every request the local service answers: one entry per method and path, answered from the
// sample backend (web/contract/sample), so the program signed in here sees the sample firm.
//
// To answer a new request, add one entry to `routes`:
//   { method: "GET", path: "/api/v1/matters/:matter/widgets", handle: (r) => fromSample(sampleWidgets(r.params.matter!)) },
// - `path` is matched segment by segment; ":name" takes one segment, decoded, in `r.params.name`.
// - `r.json()` is the JSON body (a bad one answers 400), `r.query` the query, `r.body` the bytes.
// - Answer with `fromSample(...)` (null becomes the 404 record), `json`, `noContent`, `bytes`,
//   `events` (server-sent events) or `failure`; an error record thrown by a sample builder
//   ({status, code, message}) becomes the service's error body with that status.
// - Every "/api/v1/" route needs a valid bearer token unless it says `open: true`.
// Tests of a route go in service.test.ts.
import "../shared/contract/zod"; // requests are checked at once
import { NewMatterSchema } from "../shared/contract/records";
import {
  sampleBuilders,
  sampleEvidence,
  sampleFilesSettings,
  sampleMatter,
  sampleMatters,
  sampleSaveFilesSettings,
} from "../shared/sample";
import type { RegistrationBody } from "../shared/contract/records";
import {
  sampleExportFile,
  sampleExportManifest,
} from "../shared/sample/export";
import { sampleRunningTimer, sampleTimeEntries } from "../shared/sample/time";
import { badRequest, bytes, json, noContent, type Answer } from "./answers";
import type { Route } from "./router";
import { settingsRoutes } from "./settingsRoutes";
import {
  approve,
  authorizePage,
  deny,
  tokenExchange,
  tokenRefresh,
  tokenRevoke,
} from "./signIn";
import {
  completeUpload,
  downloadEvidence,
  putChunk,
  readCaption,
  startUpload,
  streamReading,
  uploadStatus,
} from "./transfers";

/** A sample builder's answer; null or undefined is the not-found record, as on the sample backend. */
export function fromSample(value: unknown): Answer {
  if (value === null || value === undefined)
    return json({ error: { code: "not_found", message: "Not found." } }, 404);
  return json(value);
}

const isRecord = (v: unknown): v is Record<string, unknown> =>
  typeof v === "object" && v !== null && !Array.isArray(v);
const objectBody = (value: unknown): Record<string, unknown> => {
  if (!isRecord(value)) throw badRequest("The body must be a JSON object.");
  return value;
};

/** Pages of the sample case's evidence: `limit` rows from the `cursor` offset, sorted by code. */
function evidencePage(matterId: string, query: URLSearchParams): Answer {
  const all = sampleEvidence(matterId, query.get("q") ?? "");
  if (!all) return fromSample(null);
  const limit = Math.min(Math.max(Number(query.get("limit")) || 200, 1), 200);
  const start = Math.max(Number(query.get("cursor")) || 0, 0);
  const items =
    query.get("order") === "desc" ? [...all.items].reverse() : all.items;
  const next = start + limit < items.length ? String(start + limit) : null;
  return json({
    items: items.slice(start, start + limit),
    nextCursor: next,
    total: all.total,
  });
}

export const routes: Route[] = [
  // Sign-in and the session
  {
    method: "GET",
    path: "/desktop/authorize",
    open: true,
    handle: authorizePage,
  },
  {
    method: "POST",
    path: "/desktop/authorize/approve",
    open: true,
    handle: approve,
  },
  { method: "POST", path: "/desktop/authorize/deny", open: true, handle: deny },
  {
    method: "POST",
    path: "/api/v1/auth/token",
    open: true,
    handle: tokenExchange,
  },
  {
    method: "POST",
    path: "/api/v1/auth/refresh",
    open: true,
    handle: tokenRefresh,
  },
  {
    method: "POST",
    path: "/api/v1/auth/revoke",
    open: true,
    handle: tokenRevoke,
  },
  {
    method: "GET",
    path: "/api/v1/meta",
    open: true,
    handle: (_r, s) =>
      json({
        apiVersion: 1,
        minDesktopVersion: s.options.minDesktopVersion,
        name: "Brivel OZT",
      }),
  },

  // The firm and its cases
  {
    method: "GET",
    path: "/api/v1/me",
    handle: () => fromSample(sampleBuilders.me()),
  },
  {
    method: "GET",
    path: "/api/v1/firms",
    handle: () => json({ items: sampleBuilders.firms() }),
  },
  {
    method: "GET",
    path: "/api/v1/matters",
    handle: () => json({ matters: sampleMatters() }),
  },
  {
    method: "POST",
    path: "/api/v1/firms/:firm/matters",
    handle: (r) => {
      const body = NewMatterSchema.safeParse(r.json());
      if (!body.success)
        throw badRequest("The new case is missing something or has too much.");
      return json(sampleBuilders.createMatter(r.params.firm!, body.data), 201);
    },
  },
  {
    method: "GET",
    path: "/api/v1/matters/:matter",
    handle: (r) => fromSample(sampleMatter(r.params.matter!)),
  },
  {
    method: "GET",
    path: "/api/v1/matters/:matter/files-settings",
    handle: (r) => fromSample(sampleFilesSettings(r.params.matter!)),
  },
  {
    method: "PATCH",
    path: "/api/v1/matters/:matter/files-settings",
    handle: (r) =>
      json(sampleSaveFilesSettings(r.params.matter!, objectBody(r.json()))),
  },
  {
    method: "GET",
    path: "/api/v1/matters/:matter/counts",
    handle: (r) => fromSample(sampleBuilders.counts(r.params.matter!)),
  },

  // Time: the case's entries, the user's running timer, the activity ping
  {
    method: "GET",
    path: "/api/v1/matters/:matter/time/entries",
    handle: (r) => fromSample(sampleTimeEntries(r.params.matter!)),
  },
  {
    method: "GET",
    path: "/api/v1/time/timer",
    handle: () => json(sampleRunningTimer()),
  },
  {
    method: "POST",
    path: "/api/v1/matters/:matter/time/ping",
    handle: () => noContent(),
  },

  // The case export: its parts, then each part's file
  {
    method: "GET",
    path: "/api/v1/matters/:matter/export",
    handle: (r) => fromSample(sampleExportManifest(r.params.matter!)),
  },
  {
    method: "GET",
    path: "/api/v1/matters/:matter/export/:file",
    handle: (r) => {
      const part = sampleExportFile(r.params.matter!, r.params.file!);
      return part
        ? bytes(Buffer.from(part.text, "utf8"), part.type)
        : fromSample(null);
    },
  },

  // Evidence
  {
    method: "GET",
    path: "/api/v1/matters/:matter/evidence",
    handle: (r) => evidencePage(r.params.matter!, r.query),
  },
  {
    method: "POST",
    path: "/api/v1/matters/:matter/evidence/register",
    handle: (r) =>
      json(
        sampleBuilders.register(
          objectBody(r.json()) as unknown as RegistrationBody,
        ),
      ),
  },
  {
    method: "GET",
    path: "/api/v1/matters/:matter/evidence/:evidence",
    handle: (r) =>
      fromSample(
        sampleEvidence(r.params.matter!)?.items.find(
          (row) => row.id === r.params.evidence,
        ),
      ),
  },
  {
    method: "GET",
    path: "/api/v1/matters/:matter/evidence/:evidence/file",
    handle: downloadEvidence,
  },
  {
    method: "POST",
    path: "/api/v1/matters/:matter/evidence/:evidence/upload-request",
    handle: () => json(sampleBuilders.uploadRequest()),
  },
  {
    method: "POST",
    path: "/api/v1/matters/:matter/evidence/:evidence/fingerprint-mismatch",
    handle: () => json(sampleBuilders.fingerprintMismatch()),
  },

  // Uploads with offsets
  {
    method: "POST",
    path: "/api/v1/matters/:matter/uploads",
    handle: startUpload,
  },
  {
    method: "PUT",
    path: "/api/v1/matters/:matter/uploads/:upload",
    handle: putChunk,
  },
  {
    method: "GET",
    path: "/api/v1/matters/:matter/uploads/:upload",
    handle: uploadStatus,
  },
  {
    method: "POST",
    path: "/api/v1/matters/:matter/uploads/:upload/complete",
    handle: completeUpload,
  },

  // Pleadings: multipart caption reading, the streamed reading and applying its picks
  {
    method: "POST",
    path: "/api/v1/firms/:firm/caption",
    handle: (r) => readCaption(r),
  },
  {
    method: "POST",
    path: "/api/v1/matters/:matter/evidence/:evidence/read",
    handle: streamReading,
  },
  {
    method: "POST",
    path: "/api/v1/matters/:matter/ingestions/:ingestion/apply",
    handle: () => json(sampleBuilders.applyReading()),
  },

  // The settings window: account, devices, the firm and its people, walls, AI use, integrations
  ...settingsRoutes,
];
