// The version gate: whether the server requires a newer desktop program than this one.
import { inShell, invoke, shellCall } from "../../shared/contract/bridge";
import { loadSchemaLibrary } from "../../shared/contract/schemaLibrary";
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

/** Asks the server its minimum desktop version; any failure lets the launch go on (false). */
export async function needsNewerApp(): Promise<boolean> {
  if (!inShell) return false;
  try {
    // The sign-in screen needs neither the records nor zod: they load here, in the shell only.
    const [{ MetaSchema }] = await Promise.all([
      import("../../shared/contract/records"),
      loadSchemaLibrary(),
    ]);
    const meta = MetaSchema.parse(
      await invoke("api_meta", { server: getServer() }),
    );
    if (typeof meta.minDesktopVersion !== "string") return false;
    const own = await shellCall("app.version");
    if (typeof own !== "string") return false;
    return isOlderThan(own, meta.minDesktopVersion);
  } catch {
    return false;
  }
}
