// Finds the route of a request in the table of routes.ts: method plus a path pattern whose
// ":name" segments match one path segment each.
import type { Answer, ServiceRequest } from "./answers";
import type { ServiceState } from "./state";

export interface Route {
  method: "GET" | "POST" | "PUT" | "PATCH" | "DELETE";
  /** "/api/v1/matters/:matter/evidence": literal segments and ":name" placeholders. */
  path: string;
  /** Reached without a bearer token (sign-in pages, token endpoints, meta). */
  open?: boolean;
  handle(
    request: ServiceRequest,
    state: ServiceState,
  ): Answer | Promise<Answer>;
}

interface Compiled {
  route: Route;
  regex: RegExp;
  names: string[];
}

export type Match =
  | { kind: "found"; route: Route; params: Record<string, string> }
  | { kind: "wrong-method" }
  | { kind: "none" };

/** A path segment decoded as a form value: "+" is a space ("%2B" stays a plus), bad escapes stay. */
function decodeSegment(segment: string): string {
  const spaced = segment.replace(/\+/g, " ");
  try {
    return decodeURIComponent(spaced);
  } catch {
    return spaced;
  }
}

export class Router {
  readonly #compiled: Compiled[];

  constructor(routes: readonly Route[]) {
    this.#compiled = routes.map((route) => {
      const names: string[] = [];
      const source = route.path
        .split("/")
        .map((segment) => {
          if (!segment.startsWith(":"))
            return segment.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
          names.push(segment.slice(1));
          return "([^/]+)";
        })
        .join("/");
      return { route, regex: new RegExp(`^${source}$`), names };
    });
  }

  match(method: string, path: string): Match {
    let pathMatched = false;
    for (const { route, regex, names } of this.#compiled) {
      const found = regex.exec(path);
      if (!found) continue;
      pathMatched = true;
      if (route.method !== method) continue;
      const params: Record<string, string> = {};
      names.forEach((name, i) => (params[name] = decodeSegment(found[i + 1]!)));
      return { kind: "found", route, params };
    }
    return pathMatched ? { kind: "wrong-method" } : { kind: "none" };
  }
}
