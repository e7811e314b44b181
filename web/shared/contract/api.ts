// The request layer: every server access of the interface. Live, it goes through the native
// `api_request` command; on the sample backend the sample route of the method and path answers.
import type { z } from "zod";
import { inShell, invoke, requestWithAhead } from "./bridge";
import { notFoundError, toAppError, type AppError } from "./errors";
import {
  loadedSampleBackend,
  loadSampleBackend,
  type SampleBackend,
} from "./sampleBackend";
import { hasSchemaLibrary, loadSchemaLibrary } from "./schemaLibrary";
import { getBackendChoice } from "./settings";

/** How long the sample backend takes to answer, like a quick service would. */
export const SAMPLE_DELAY_MS = 120;

export type BackendKind = "live" | "sample";

/** "live" only inside the shell with "zr.backend" = "live"; read afresh on every call. This is
 * the one place that decides: the request functions below, `backend()` and the service files
 * look their way up by it. */
export function backendKind(): BackendKind {
  return inShell && getBackendChoice() === "live" ? "live" : "sample";
}

/** "/api/v1/matters/" followed by the URI-encoded id and the suffix. */
export function matterPath(matterId: string, suffix = ""): string {
  return `/api/v1/matters/${encodeURIComponent(matterId)}${suffix}`;
}

const badAnswer = (): AppError => ({
  status: 0,
  code: "bad_response",
  message: "The service sent an answer Brivel OZT can’t read.",
});

function later<T>(settle: () => T): Promise<T> {
  return new Promise<T>((resolve, reject) => {
    setTimeout(() => {
      try {
        resolve(settle());
      } catch (failure) {
        reject(failure);
      }
    }, SAMPLE_DELAY_MS);
  });
}

function parsed<T>(value: unknown, schema: z.ZodType<T> | undefined): T {
  if (!schema) return value as T; // the caller took the answer as it comes
  const result = schema.safeParse(value);
  if (!result.success) throw badAnswer();
  return result.data;
}

/** Checks an answer taken as it came (`apiGet` without a schema) as `apiGet` would have. */
export async function checkAnswer<T>(
  value: unknown,
  schema: z.ZodType<T>,
): Promise<T> {
  await loadSchemaLibrary();
  return parsed(value, schema);
}

async function live<T>(
  method: string,
  path: string,
  body: unknown,
  schema?: z.ZodType<T>,
) {
  // zod is fetched while the service answers; the request goes out first all the same.
  const library = schema && loadSchemaLibrary();
  library?.catch(() => undefined);
  let answer: unknown;
  try {
    answer = await invoke("api_request", { method, path, body: body ?? null });
    await library;
  } catch (failure) {
    throw toAppError(failure);
  }
  return parsed(answer === undefined ? null : answer, schema);
}

/**
 * Reads `path`. Sample: the route's answer as a structured copy after 120 ms; a null answer
 * rejects with the not-found record. Every failure rejects with an `AppError`.
 */
export function apiGet<T>(path: string, schema?: z.ZodType<T>): Promise<T> {
  return requests[backendKind()].get(path, schema);
}

/**
 * Live only: reads a page of a list the native side reads ahead, with the pages after it that it
 * had read already (`{path, value}` each, unchecked). Every failure rejects with an `AppError`.
 */
export async function apiGetWithAhead(
  path: string,
): Promise<{ answer: unknown; ahead: unknown[] }> {
  try {
    const { value, ahead } = await requestWithAhead({
      method: "GET",
      path,
      body: null,
    });
    return { answer: value === undefined ? null : value, ahead };
  } catch (failure) {
    throw toAppError(failure);
  }
}

/**
 * Changes something on the service. Sample: the route runs at once (it may change the sample
 * case or throw an error record) and its answer arrives after 120 ms.
 */
export function apiSend<T>(
  method: string,
  path: string,
  body: unknown,
  schema?: z.ZodType<T>,
): Promise<T> {
  return requests[backendKind()].send(method, path, body, schema);
}

interface Requests {
  get<T>(path: string, schema?: z.ZodType<T>): Promise<T>;
  send<T>(
    method: string,
    path: string,
    body: unknown,
    schema?: z.ZodType<T>,
  ): Promise<T>;
}

// The sample's answers are its own records: they are not checked against the schemas.
const requests: Record<BackendKind, Requests> = {
  live: {
    get: (path, schema) => live("GET", path, null, schema),
    send: (method, path, body, schema) => live(method, path, body, schema),
  },
  sample: {
    get: <T>(path: string) =>
      sampleAnswer((sample) => {
        const answer = sample.answer("GET", path, null) as T | null | undefined;
        if (answer === null || answer === undefined) throw notFoundError();
        return answer;
      }),
    send: <T>(method: string, path: string, body: unknown) =>
      sampleAnswer((sample) => {
        const answer = sample.answer(method, path, body) as T | undefined;
        return answer === undefined ? (null as T) : answer;
      }),
  },
};

type Outcome<T> = { ok: true; value: T } | { ok: false; error: AppError };

function runSample<T>(build: () => T): Outcome<T> {
  try {
    return { ok: true, value: structuredClone(build()) };
  } catch (failure) {
    return { ok: false, error: toAppError(failure) };
  }
}

function settle<T>(outcome: Outcome<T>): T {
  if (!outcome.ok) throw outcome.error;
  return outcome.value;
}

/**
 * Runs a sample route now and settles after the sample delay with a structured copy of its
 * answer (later changes to the sample case must not leak in) or with its failure as an `AppError`.
 * The sample checks what it stored with zod: before zod and the sample have loaded, the route
 * waits for both.
 */
function sampleAnswer<T>(build: (sample: SampleBackend) => T): Promise<T> {
  const loaded = loadedSampleBackend();
  if (loaded && hasSchemaLibrary()) {
    const outcome = runSample(() => build(loaded));
    return later(() => settle(outcome));
  }
  // The delay runs while they load, so the first answer comes no later than the others.
  const delay = later(() => undefined);
  return Promise.all([loadSampleBackend(), loadSchemaLibrary()]).then(
    async ([sample]) => {
      const outcome = runSample(() => build(sample));
      await delay;
      return settle(outcome);
    },
    (failure: unknown) => Promise.reject(toAppError(failure)),
  );
}
