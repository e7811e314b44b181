// The wording and order of the Devices pane.
import type { Device } from "../../shared/contract/records";

/** The current device first, then the most recently used (the timestamp texts compared). */
export function orderDevices(devices: readonly Device[]): Device[] {
  return [...devices].sort((a, b) => {
    if (a.current !== b.current) return a.current ? -1 : 1;
    return a.lastUsedAt < b.lastUsedAt
      ? 1
      : a.lastUsedAt > b.lastUsedAt
        ? -1
        : 0;
  });
}

export const platformLabel = (platform: string): string =>
  platform === "mac" ? "Mac" : platform === "windows" ? "Windows" : "Desktop";

export const signOutOthersTitle = (n: number): string =>
  `Sign out ${n} other ${n === 1 ? "device" : "devices"}?`;
