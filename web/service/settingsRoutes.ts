// The settings window's requests on the local service: the account, devices, the firm reached
// through a case, its people, seats, ethical walls and AI usage, and the integrations. Each is
// answered from the sample backend, as routes.ts describes.
import { notFoundError } from "../shared/contract/errors";
import { sampleBuilders, sampleMatter } from "../shared/sample";
import { badRequest, json, noContent, type ServiceRequest } from "./answers";
import type { Route } from "./router";

const record = (r: ServiceRequest): Record<string, unknown> => {
  const body = r.json();
  if (typeof body !== "object" || body === null || Array.isArray(body))
    throw badRequest("The body must be a JSON object.");
  return body as Record<string, unknown>;
};

const text = (value: unknown, what: string): string => {
  if (typeof value !== "string") throw badRequest(`${what} must be a text.`);
  return value;
};

const textOrNull = (value: unknown, what: string): string | null =>
  value === null ? null : text(value, what);

/** Only the members that came, each a text or null. */
function members(
  body: Record<string, unknown>,
  names: readonly string[],
): Record<string, string | null> {
  const picked: Record<string, string | null> = {};
  for (const name of names)
    if (name in body) picked[name] = textOrNull(body[name], name);
  return picked;
}

/** The case the firm is reached through must be one the sample knows. */
function knownCase(r: ServiceRequest): void {
  if (!sampleMatter(r.params.matter!)) throw notFoundError();
}

const firmRoute = (
  method: Route["method"],
  suffix: string,
  answer: (r: ServiceRequest) => unknown,
): Route => ({
  method,
  path: `/api/v1/matters/:matter${suffix}`,
  handle: (r) => {
    knownCase(r);
    const value = answer(r);
    return value === null || value === undefined ? noContent() : json(value);
  },
});

export const settingsRoutes: Route[] = [
  {
    method: "GET",
    path: "/api/v1/account",
    handle: () => json(sampleBuilders.account()),
  },
  {
    method: "PATCH",
    path: "/api/v1/account",
    handle: (r) =>
      json(
        sampleBuilders.saveAccount(members(record(r), ["barNumber", "phone"])),
      ),
  },
  {
    method: "GET",
    path: "/api/v1/devices",
    handle: () => json(sampleBuilders.devices()),
  },
  {
    method: "DELETE",
    path: "/api/v1/devices",
    handle: () => json(sampleBuilders.signOutOtherDevices()),
  },
  {
    method: "DELETE",
    path: "/api/v1/devices/:device",
    handle: (r) => json(sampleBuilders.signOutDevice(r.params.device!)),
  },
  {
    method: "GET",
    path: "/api/v1/integrations",
    handle: () => json(sampleBuilders.integrations()),
  },

  firmRoute("GET", "/firm", () => sampleBuilders.firmDetails()),
  firmRoute("PATCH", "/firm", (r) => {
    const changes = members(record(r), ["name", "address", "phone"]);
    if (changes.name === null || changes.name?.trim() === "")
      throw badRequest("The firm needs a name.");
    return sampleBuilders.saveFirm({
      ...changes,
      name: changes.name ?? undefined,
    });
  }),
  firmRoute("GET", "/firm/people", () => sampleBuilders.people()),
  firmRoute("POST", "/firm/people", (r) => {
    const body = record(r);
    return sampleBuilders.invite({
      name: text(body.name, "name"),
      email: text(body.email, "email"),
      role: text(body.role, "role"),
    });
  }),
  firmRoute("PATCH", "/firm/people/:person", (r) =>
    sampleBuilders.changeRole(r.params.person!, text(record(r).role, "role")),
  ),
  firmRoute("DELETE", "/firm/people/:person", (r) =>
    sampleBuilders.removePerson(r.params.person!),
  ),
  firmRoute("GET", "/firm/seats", () => sampleBuilders.seats()),
  firmRoute("GET", "/firm/ai-usage", () => sampleBuilders.aiUsage()),
  firmRoute("GET", "/screens", () => sampleBuilders.walls()),
  firmRoute("POST", "/screens", (r) => {
    const body = record(r);
    const userId = text(body.userId, "userId");
    const reason = text(body.reason, "reason");
    if (typeof body.evidenceId === "string")
      return sampleBuilders.addWall({
        userId,
        evidenceId: body.evidenceId,
        reason,
      });
    return sampleBuilders.addWall({
      userId,
      confidentiality: textOrNull(
        body.confidentiality ?? null,
        "confidentiality",
      ),
      reason,
    });
  }),
  firmRoute("DELETE", "/screens/:wall", (r) =>
    sampleBuilders.liftWall(r.params.wall!),
  ),
];
