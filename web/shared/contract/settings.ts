// Which backend and which server the interface uses; both live in local storage shared by
// every window, so another window sees a change through its storage event.
import { service } from "../../../config/app.json";
import { shellDefaultServer } from "./bridge";
import { readKey, removeKey, writeKey } from "./storage";

export type BackendChoice = "live" | "sample";

/**
 * The service's address until the user names another server: the program's own default (which
 * a run may set, such as the local service of scripts/run --local), else the one in config/.
 */
export const DEFAULT_SERVER: string =
  shellDefaultServer ?? service.defaultServer;

/** The stored backend choice, or null when none is stored or storage cannot be read. */
export function getBackendChoice(): BackendChoice | null {
  const value = readKey("zr.backend");
  return value === "live" || value === "sample" ? value : null;
}

/** Stores the choice; null removes it. Storage failures are ignored. */
export function setBackendChoice(choice: BackendChoice | null): void {
  if (choice === null) removeKey("zr.backend");
  else writeKey("zr.backend", choice);
}

/** The stored server address, else the built-in default. */
export function getServer(): string {
  return readKey("zr.server") ?? DEFAULT_SERVER;
}

/** Stores the address trimmed; a blank text stores the default. */
export function setServer(server: string): void {
  const trimmed = server.trim();
  writeKey("zr.server", trimmed === "" ? DEFAULT_SERVER : trimmed);
}
