// What a route of the local service receives and answers. Routes build their answers with the
// helpers below; the server turns them into HTTP (see server.ts).

export interface ServiceRequest {
  method: string;
  /** The path as sent, without the query, not decoded. */
  path: string;
  query: URLSearchParams;
  /** The pattern's ":name" segments, percent-decoded. */
  params: Record<string, string>;
  headers: Record<string, string | string[] | undefined>;
  body: Buffer;
  /** The body as JSON; an empty or broken body throws a 400 answer. */
  json(): unknown;
  /** The signed-in session of the bearer token, on routes that need one. */
  session: string | null;
}

export type Answer =
  | { kind: "json"; status: number; value: unknown }
  | { kind: "empty"; status: number }
  | {
      kind: "bytes";
      status: number;
      type: string;
      bytes: Uint8Array;
      headers?: Record<string, string>;
    }
  | { kind: "redirect"; location: string }
  | { kind: "events"; events: AsyncIterable<{ event: string; data: unknown }> };

export const json = (value: unknown, status = 200): Answer => ({
  kind: "json",
  status,
  value,
});
export const noContent = (): Answer => ({ kind: "empty", status: 204 });
export const bytes = (
  data: Uint8Array,
  type: string,
  headers?: Record<string, string>,
): Answer => ({
  kind: "bytes",
  status: 200,
  type,
  bytes: data,
  headers,
});
export const html = (page: string, status = 200): Answer => ({
  kind: "bytes",
  status,
  type: "text/html; charset=utf-8",
  bytes: Buffer.from(page, "utf8"),
});
export const redirect = (location: string): Answer => ({
  kind: "redirect",
  location,
});
/** A server-sent event stream; it ends when the iterable does. */
export const events = (
  source: AsyncIterable<{ event: string; data: unknown }>,
): Answer => ({
  kind: "events",
  events: source,
});

/** The service's error body: {error: {code, message}}, plus a top-level duplicateOf when given. */
export function failure(
  status: number,
  code: string,
  message: string,
  extra: Record<string, unknown> = {},
): Answer {
  return json({ error: { code, message }, ...extra }, status);
}

/** Thrown by a route (or by a sample builder, as an error record) to end with that answer. */
export class AnswerError extends Error {
  constructor(readonly answer: Answer) {
    super("answered early");
  }
}

export const badRequest = (message: string): AnswerError =>
  new AnswerError(failure(400, "bad_request", message));
export const notFound = (): AnswerError =>
  new AnswerError(failure(404, "not_found", "Not found."));
