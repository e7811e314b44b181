// The local service's HTTP server on 127.0.0.1: reads each request, finds its route, checks
// the bearer token and writes the route's answer.
import {
  createServer,
  type IncomingMessage,
  type Server,
  type ServerResponse,
} from "node:http";
import type { AddressInfo } from "node:net";
import { isAppError } from "../shared/contract/errors";
import {
  AnswerError,
  failure,
  type Answer,
  type ServiceRequest,
} from "./answers";
import { Router, type Route } from "./router";
import { routes as serviceRoutes } from "./routes";
import {
  installSampleFiles,
  makeSampleFiles,
  writeCaseFolder,
} from "./samples/sampleFiles";
import {
  newServiceState,
  type ServiceOptions,
  type ServiceState,
} from "./state";

const MAX_BODY_BYTES = 110 * 1024 * 1024; // an upload chunk or a 100 MB multipart file, with room

/** The sample keeps opened cases in local storage; in Node it lives in memory for the run. */
function installMemoryStorage(): void {
  if ((globalThis as { localStorage?: unknown }).localStorage) return;
  const items = new Map<string, string>();
  const storage = {
    get length() {
      return items.size;
    },
    key: (i: number) => [...items.keys()][i] ?? null,
    getItem: (k: string) => items.get(String(k)) ?? null,
    setItem: (k: string, v: string) => void items.set(String(k), String(v)),
    removeItem: (k: string) => void items.delete(String(k)),
    clear: () => items.clear(),
  };
  Object.defineProperty(globalThis, "localStorage", {
    value: storage,
    configurable: true,
  });
}

export interface LocalService {
  origin: string;
  port: number;
  state: ServiceState;
  close(): Promise<void>;
}

export interface StartOptions extends Partial<ServiceOptions> {
  port?: number;
  routes?: readonly Route[];
  /** One line per answered request: "GET /api/v1/me 200". */
  log?: (line: string) => void;
  /** Where to write the sample case's folder, with the files its evidence rows keep there. */
  caseFolder?: string;
}

function readBody(request: IncomingMessage): Promise<Buffer> {
  return new Promise((resolve, reject) => {
    const chunks: Buffer[] = [];
    let size = 0;
    request.on("data", (chunk: Buffer) => {
      size += chunk.length;
      if (size > MAX_BODY_BYTES) {
        reject(
          new AnswerError(
            failure(413, "too_large", "The request is too large."),
          ),
        );
        request.destroy();
        return;
      }
      chunks.push(chunk);
    });
    request.on("end", () => resolve(Buffer.concat(chunks)));
    request.on("error", reject);
  });
}

function bearerSession(
  request: IncomingMessage,
  state: ServiceState,
): string | null {
  const header = request.headers.authorization ?? "";
  return header.startsWith("Bearer ")
    ? state.sessions.sessionOf(header.slice(7))
    : null;
}

async function answer(
  router: Router<Route>,
  state: ServiceState,
  incoming: IncomingMessage,
): Promise<Answer> {
  const body = await readBody(incoming); // read whole first, so even a refusal leaves the connection sound
  const url = new URL(incoming.url ?? "/", "http://127.0.0.1");
  const method = (incoming.method ?? "GET").toUpperCase();
  const found = router.match(method, url.pathname);
  if (found.kind === "none") return failure(404, "not_found", "Not found.");
  if (found.kind === "wrong-method")
    return failure(
      405,
      "method_not_allowed",
      "That method is not allowed here.",
    );
  const session = bearerSession(incoming, state);
  if (!found.route.open && session === null)
    return failure(401, "unauthorized", "Sign in again.");
  const request: ServiceRequest = {
    method,
    path: url.pathname,
    query: url.searchParams,
    params: found.params,
    headers: incoming.headers,
    body,
    session,
    json() {
      try {
        return JSON.parse(body.toString("utf8")) as unknown;
      } catch {
        throw new AnswerError(
          failure(400, "bad_request", "The body is not JSON."),
        );
      }
    },
  };
  return found.route.handle(request, state);
}

/** Turns what a route threw into an answer: early answers and error records pass, the rest is a 500. */
function thrownAnswer(thrown: unknown): Answer {
  if (thrown instanceof AnswerError) return thrown.answer;
  if (isAppError(thrown)) {
    const { status, code, message, duplicateOf } = thrown as {
      status?: unknown;
      code: unknown;
      message: unknown;
      duplicateOf?: unknown;
    };
    const httpStatus =
      typeof status === "number" && status >= 400 && status < 600
        ? status
        : 400;
    return failure(
      httpStatus,
      String(code),
      String(message),
      duplicateOf === undefined ? {} : { duplicateOf },
    );
  }
  console.error(thrown);
  return failure(
    500,
    "server_error",
    "The local service failed. See its output.",
  );
}

async function write(response: ServerResponse, result: Answer): Promise<void> {
  switch (result.kind) {
    case "json": {
      const text = JSON.stringify(result.value);
      response.writeHead(result.status, {
        "content-type": "application/json",
        "content-length": Buffer.byteLength(text),
      });
      response.end(text);
      return;
    }
    case "empty":
      response.writeHead(result.status);
      response.end();
      return;
    case "bytes":
      response.writeHead(result.status, {
        ...result.headers,
        "content-type": result.type,
        "content-length": result.bytes.length,
      });
      response.end(result.bytes);
      return;
    case "redirect":
      response.writeHead(302, {
        location: result.location,
        "content-length": 0,
      });
      response.end();
      return;
    case "events": {
      response.writeHead(200, {
        "content-type": "text/event-stream",
        "cache-control": "no-cache",
      });
      const iterator = result.events[Symbol.asyncIterator]();
      let closed = false;
      response.on("close", () => {
        closed = true;
        void iterator.return?.();
      });
      for (
        let next = await iterator.next();
        !next.done && !closed;
        next = await iterator.next()
      )
        response.write(
          `event: ${next.value.event}\ndata: ${JSON.stringify(next.value.data)}\n\n`,
        );
      response.end();
      return;
    }
  }
}

/** Starts the service on 127.0.0.1 (port 0: any free port) and resolves once it listens. */
export async function startLocalService(
  options: StartOptions = {},
): Promise<LocalService> {
  installMemoryStorage();
  const state = newServiceState(options);
  const files = await makeSampleFiles();
  installSampleFiles(state, files);
  if (options.caseFolder) await writeCaseFolder(options.caseFolder, files);
  const router = new Router(options.routes ?? serviceRoutes);
  const log = options.log ?? (() => {});
  const server: Server = createServer((incoming, response) => {
    void (async () => {
      let result: Answer;
      try {
        result = await answer(router, state, incoming);
      } catch (thrown) {
        result = thrownAnswer(thrown);
      }
      const status =
        result.kind === "redirect"
          ? 302
          : result.kind === "events"
            ? 200
            : result.status;
      log(
        `${incoming.method} ${(incoming.url ?? "/").split("?")[0]} ${status}`,
      );
      try {
        await write(response, result);
      } catch (thrown) {
        console.error(thrown);
        response.destroy();
      }
    })();
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(options.port ?? 0, "127.0.0.1", () => {
      const port = (server.address() as AddressInfo).port;
      resolve({
        origin: `http://127.0.0.1:${port}`,
        port,
        state,
        close: () =>
          new Promise<void>((done) => {
            server.closeAllConnections();
            server.close(() => done());
          }),
      });
    });
  });
}
