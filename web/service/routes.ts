// Every request the local service answers. The sample's route table (shared/sample/routes.ts)
// answers the service's records, here as on the page's sample backend; this file adds only what
// needs a real HTTP server: the sign-in pages and tokens, meta, uploads with offsets, file
// downloads, the multipart caption reading and the streamed reading.
//
// A new request of the service's records is one row in the sample's table. A row added here:
//   { method: "GET", path: "/api/v1/matters/:matter/widgets.zip", handle: (r) => bytes(...) },
// - `path` is matched segment by segment; ":name" takes one segment, decoded, in `r.params.name`.
// - `r.json()` is the JSON body (a bad one answers 400), `r.query` the query, `r.body` the bytes.
// - Answer with `json`, `noContent`, `bytes`, `events` (server-sent events) or `failure`; an error
//   record thrown ({status, code, message}) becomes the service's error body with that status.
// - Every "/api/v1/" route needs a valid bearer token unless it says `open: true`.
// Tests of a route go in service.test.ts.
import "../shared/contract/zod"; // requests are checked at once
import { sampleExportFile } from "../shared/sample/export";
import {
  sampleRoutes,
  type SampleRequest,
  type SampleRoute,
} from "../shared/sample/routes";
import { bytes, json, noContent, type Answer } from "./answers";
import type { Route } from "./router";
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

/**
 * A row of the sample's table as the service serves it: the body is read (and checked) only
 * when the answer asks for it; a GET that finds nothing is the 404 record, a send that answers
 * nothing is 204.
 */
export function served(row: SampleRoute): Route {
  return {
    method: row.method,
    path: row.path,
    handle: (r) => {
      const request: SampleRequest = {
        params: r.params,
        query: r.query,
        get body() {
          const body = r.json();
          return row.check ? row.check(body) : body;
        },
      };
      const value = row.answer(request);
      if (row.method === "GET") return fromSample(value);
      return value === null || value === undefined
        ? noContent()
        : json(value, row.status ?? 200);
    },
  };
}

// What needs a real HTTP server.
const serviceRoutes: Route[] = [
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

  // Files: each part of the case export, an evidence row's file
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
  {
    method: "GET",
    path: "/api/v1/matters/:matter/evidence/:evidence/file",
    handle: downloadEvidence,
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

  // Pleadings: the multipart caption reading and the streamed reading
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
];

export const routes: Route[] = [...serviceRoutes, ...sampleRoutes.map(served)];
