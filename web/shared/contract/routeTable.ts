// Finds a request's route in a table of routes: method plus a path pattern whose ":name"
// segments match one path segment each. The local service and the sample backend both answer
// through it, so a path means the same on either.

export type Method = "GET" | "POST" | "PUT" | "PATCH" | "DELETE";

export interface RoutePattern {
  method: Method;
  /** "/api/v1/matters/:matter/evidence": literal segments and ":name" placeholders. */
  path: string;
}

interface Compiled<R> {
  route: R;
  regex: RegExp;
  names: string[];
}

export type Match<R> =
  | { kind: "found"; route: R; params: Record<string, string> }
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

export class Router<R extends RoutePattern> {
  readonly #compiled: Compiled<R>[];

  constructor(routes: readonly R[]) {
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

  match(method: string, path: string): Match<R> {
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
