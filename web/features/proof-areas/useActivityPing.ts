// Tells the service, every two minutes, which screen of the case the user is working in, so
// that time recording can suggest entries. Only while the user is really here.
import { useEffect, useRef } from "react";
import { backend } from "../../shared/contract/backend";
import { readKey } from "../../shared/contract/storage";
import { sendActivityPing } from "../../shared/contract/time";
import { storageKeys } from "../../shared/frame/prefs";

export const PING_EVERY_MS = 2 * 60_000;
export const ACTIVE_WITHIN_MS = 5 * 60_000;
const SCREEN_CHARS = 120;

/** True when some window recorded activity within the last five minutes. */
export function recentlyActive(now: number): boolean {
  const last = Number(readKey(storageKeys.lastActivity));
  return Number.isFinite(last) && last > 0 && now - last <= ACTIVE_WITHIN_MS;
}

/** The screen text cut to 120 characters, never inside a character. */
export function screenText(screen: string): string {
  return Array.from(screen).slice(0, SCREEN_CHARS).join("");
}

function timeZone(): string {
  try {
    return Intl.DateTimeFormat().resolvedOptions().timeZone ?? "";
  } catch {
    return "";
  }
}

/** Pings at once and every two minutes while live, enabled, visible, focused and recently used. */
export function useActivityPing(
  matterId: string,
  screen: string | null | undefined,
  enabled: boolean,
): void {
  const latest = useRef(screen);
  latest.current = screen;
  const hasScreen = Boolean(screen);

  useEffect(() => {
    if (!enabled || !hasScreen || !backend().can("activityPing")) return;
    const ping = () => {
      const text = latest.current;
      if (
        !text ||
        document.visibilityState !== "visible" ||
        !document.hasFocus()
      )
        return;
      if (!recentlyActive(Date.now())) return;
      sendActivityPing(matterId, {
        screen: screenText(text),
        zone: timeZone(),
      }).catch(() => {
        // a missed ping only costs a suggestion
      });
    };
    ping();
    const timer = setInterval(ping, PING_EVERY_MS);
    return () => clearInterval(timer);
  }, [matterId, enabled, hasScreen]);
}
