// Facts about where the page runs, fixed when the script loads.
export { inShell } from "../contract/bridge";

function detectMac(): boolean {
  if (typeof navigator === "undefined") return false;
  const platform = navigator.platform;
  return platform
    ? platform.includes("Mac")
    : navigator.userAgent.includes("Mac");
}

/** True on macOS: title bars leave room for the window buttons; shortcut labels use ⌘. */
export const isMac: boolean = detectMac();

/** Put before a key in shortcut labels. */
export const modKeyLabel: string = isMac ? "⌘" : "Ctrl+";

/** The parsed query string of the page's current URL. */
export function queryParams(): URLSearchParams {
  return new URLSearchParams(window.location.search);
}
