// What a real service checks of a request's body before it answers. The local service runs these
// on what the program sends; the page's sample takes its own request functions' bodies as sent.
// A bad body throws the service's 400 error record.
import type { AppError } from "../contract/errors";
import { NewMatterSchema, type NewMatter } from "../contract/records";

const badRequest = (message: string): AppError => ({
  status: 400,
  code: "bad_request",
  message,
});

export function record(body: unknown): Record<string, unknown> {
  if (typeof body !== "object" || body === null || Array.isArray(body))
    throw badRequest("The body must be a JSON object.");
  return body as Record<string, unknown>;
}

export function text(value: unknown, what: string): string {
  if (typeof value !== "string") throw badRequest(`${what} must be a text.`);
  return value;
}

export const textOrNull = (value: unknown, what: string): string | null =>
  value === null ? null : text(value, what);

/** Only the members that came, each a text or null. */
export function members(
  body: unknown,
  names: readonly string[],
): Record<string, string | null> {
  const given = record(body);
  const picked: Record<string, string | null> = {};
  for (const name of names)
    if (name in given) picked[name] = textOrNull(given[name], name);
  return picked;
}

export function newMatter(body: unknown): NewMatter {
  const parsed = NewMatterSchema.safeParse(body);
  if (!parsed.success)
    throw badRequest("The new case is missing something or has too much.");
  return parsed.data;
}

export function firmChanges(body: unknown) {
  const changes = members(body, ["name", "address", "phone"]);
  if (changes.name === null || changes.name?.trim() === "")
    throw badRequest("The firm needs a name.");
  return { ...changes, name: changes.name ?? undefined };
}

export function invitation(body: unknown) {
  const given = record(body);
  return {
    name: text(given.name, "name"),
    email: text(given.email, "email"),
    role: text(given.role, "role"),
  };
}

export const roleChange = (body: unknown) => ({
  role: text(record(body).role, "role"),
});

export function wall(body: unknown) {
  const given = record(body);
  const userId = text(given.userId, "userId");
  const reason = text(given.reason, "reason");
  if (typeof given.evidenceId === "string")
    return { userId, evidenceId: given.evidenceId, reason };
  return {
    userId,
    confidentiality: textOrNull(
      given.confidentiality ?? null,
      "confidentiality",
    ),
    reason,
  };
}
