// Test helpers: the settings window inside a fake shell on the live backend, where every
// api_request is answered by a route of the test and recorded.
import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { configure, render } from "@testing-library/react";
import type { ReactElement } from "react";
import {
  installFakeShell,
  type FakeShell,
} from "../../../shared/testing/fakeShell";

export interface ApiCall {
  method: string;
  path: string;
  body: unknown;
}

// A fresh module graph per test and the sample's answer delay: on a busy machine the first
// screen of a test can take longer than the library's one-second wait.
configure({ asyncUtilTimeout: 8_000 });

type Route = (body: unknown) => unknown;

export interface LiveService {
  shell: FakeShell;
  calls: ApiCall[];
  /** Answers `METHOD path`; a thrown value rejects the request as the native command would. */
  route(method: string, path: string, answer: Route): void;
  sent(method: string, path: string): unknown[];
}

/** Installs the shell with "zr.backend" = "live"; modules imported after this see the shell. */
export function installLiveService(label = "prefs"): LiveService {
  const shell = installFakeShell(label);
  localStorage.setItem("zr.backend", "live");
  const routes = new Map<string, Route>();
  const calls: ApiCall[] = [];
  shell.commands.set("api_request", (args) => {
    const call = {
      method: String(args.method),
      path: String(args.path),
      body: args.body,
    };
    calls.push(call);
    const route = routes.get(`${call.method} ${call.path}`);
    if (!route)
      throw {
        status: 404,
        code: "not_found",
        message: `No route for ${call.method} ${call.path}`,
      };
    return route(call.body);
  });
  return {
    shell,
    calls,
    route: (method, path, answer) => routes.set(`${method} ${path}`, answer),
    sent: (method, path) =>
      calls
        .filter((c) => c.method === method && c.path === path)
        .map((c) => c.body),
  };
}

/** Renders inside a fresh query cache that does not retry, so a refusal shows at once. */
export function renderWithQueries(ui: ReactElement) {
  const client = new QueryClient({
    defaultOptions: { queries: { retry: false, staleTime: 15_000 } },
  });
  return {
    client,
    ...render(<QueryClientProvider client={client}>{ui}</QueryClientProvider>),
  };
}

export const FIRM = { id: "firm-1", name: "Pell & Ostrow LLP" };

export function matterRecord(
  id: string,
  overrides: Record<string, unknown> = {},
) {
  return {
    id,
    name: `Case ${id}`,
    caption: `Case ${id}`,
    court: null,
    caseNumber: null,
    role: "ATTORNEY",
    closedAt: null,
    firm: FIRM,
    ...overrides,
  };
}

export function matterDetail(
  id: string,
  capabilities: string[],
  standing: Record<string, unknown> = {},
) {
  return {
    ...matterRecord(id),
    practiceArea: "LITIGATION",
    capabilities,
    standing: {
      firm: "ok",
      readOnlyUntil: null,
      suspended: false,
      closed: false,
      moduleHeld: true,
      ...standing,
    },
    badges: { evidence: 0, unresolved: 0, gaps: 0, affidavits: 0, review: 0 },
  };
}
