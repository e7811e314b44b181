// The version gate: whether the server requires a newer desktop program than this one.
import { inShell, invoke, shellCall } from "../../shared/contract/bridge";
import { getServer } from "../../shared/contract/settings";

const part = (parts: string[], i: number) => Number(parts[i] ?? "0");

/**
 * True when `own` is lower than `required` at the first of the first three dotted positions
 * where they differ. Missing and empty parts count as 0; later parts are ignored; a part that is
 * not a number differs from everything and so decides "not required" where it is compared.
 */
export function isOlderThan(own: string, required: string): boolean {
  const a = own.split(".");
  const b = required.split(".");
  for (let i = 0; i < 3; i++) {
    const mine = part(a, i);
    const theirs = part(b, i);
    if (mine !== theirs) return mine < theirs;
  }
  return false;
}

/** The answer's minimum version when it is an object naming one as text, else null. Checked by
 * hand rather than with a schema: the launch waits on this before zod has loaded. */
function minimumOf(meta: unknown): string | null {
  if (typeof meta !== "object" || meta === null || Array.isArray(meta))
    return null;
  const min = (meta as Record<string, unknown>).minDesktopVersion;
  return typeof min === "string" ? min : null;
}

/** Asks the server its minimum desktop version; any failure lets the launch go on (false). */
export async function needsNewerApp(): Promise<boolean> {
  if (!inShell) return false;
  // Both questions go out at once: the program's own version is a local answer.
  const answer = invoke("api_meta", { server: getServer() });
  const own = shellCall("app.version");
  answer.catch(() => undefined);
  own.catch(() => undefined);
  try {
    const required = minimumOf(await answer);
    if (required === null) return false;
    const version = await own;
    if (typeof version !== "string") return false;
    return isOlderThan(version, required);
  } catch {
    return false;
  }
}
