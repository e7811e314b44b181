// The shared clock of the idle sign-out: every window records the user's last activity under
// one local-storage key, so activity in any window keeps all of them signed in.
import { readKey, writeKey } from "../../shared/contract/storage";
import { storageKeys } from "../../shared/frame/prefs";

/** Time without activity after which the session ends. */
export const IDLE_LIMIT_MS = 900_000;
/** The idle limit in the words of the sign-in screen's message. */
export const IDLE_MINUTES = IDLE_LIMIT_MS / 60_000;
/** The warning shows during this last stretch before the limit. */
export const WARNING_MS = 60_000;
/** How often each window compares the time. */
export const CHECK_MS = 5_000;
/** A window writes the shared key only when more than this has passed since its own last write. */
export const WRITE_THROTTLE_MS = 5_000;

export const ACTIVITY_EVENTS = [
  "pointerdown",
  "pointermove",
  "keydown",
  "wheel",
  "scroll",
  "touchstart",
] as const;

export const IDLE_WARNING_TEXT =
  "You’ll be signed out in a minute without activity. Move the mouse or press a key to stay.";

/** The shared time of the last activity; 0 when it is missing, not a number or unreadable. */
export function readLastActivity(): number {
  const value = Number(readKey(storageKeys.lastActivity) ?? "");
  return Number.isFinite(value) ? value : 0;
}

/** Stores the time as decimal milliseconds; a storage failure is ignored. */
export function writeLastActivity(ms: number): void {
  writeKey(storageKeys.lastActivity, String(ms));
}

export type IdleVerdict = "active" | "warn" | "lock";

/** What a tick does after `elapsed` ms without activity anywhere. */
export function idleVerdict(elapsed: number): IdleVerdict {
  if (elapsed >= IDLE_LIMIT_MS) return "lock";
  if (elapsed >= IDLE_LIMIT_MS - WARNING_MS) return "warn";
  return "active";
}
