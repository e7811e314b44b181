// The service's routes: a request's method and path pattern (matched by the shared route table)
// and the handler that answers it.
import type { RoutePattern } from "../shared/contract/routeTable";
import type { Answer, ServiceRequest } from "./answers";
import type { ServiceState } from "./state";

export { Router } from "../shared/contract/routeTable";

export interface Route extends RoutePattern {
  /** Reached without a bearer token (sign-in pages, token endpoints, meta). */
  open?: boolean;
  handle(
    request: ServiceRequest,
    state: ServiceState,
  ): Answer | Promise<Answer>;
}
