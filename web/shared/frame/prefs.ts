// The user's choices on this computer, kept in local storage shared by every window.
import {
  readKey,
  readTextList,
  removeKey,
  writeKey,
} from "../contract/storage";

/** Every local-storage key of the interface. */
export const storageKeys = {
  backend: "zr.backend",
  server: "zr.server",
  theme: "zr.theme",
  openAtLaunch: "zr.openAtLaunch",
  notifyUploads: "zr.notify.uploads",
  notifyAi: "zr.notify.ai",
  casesThisRun: "zr.cases.thisRun",
  casesLastRun: "zr.cases.lastRun",
  navCounts: "zr.nav.counts",
  sampleOpened: "zr.sample.opened",
  updatesLastCheck: "zr.updates.lastCheck",
  drive: (matterId: string) => `zr.drive.${matterId}`,
  fingerprints: (matterId: string) => `zr.fingerprints.${matterId}`,
  lastActivity: "brivel.lastActivity",
  timelineMode: "chronology.timeline.mode",
} as const;

export type Theme = "system" | "light" | "dark";

/** "light" or "dark" as stored, else "system". */
export function getTheme(): Theme {
  const stored = readKey(storageKeys.theme);
  return stored === "light" || stored === "dark" ? stored : "system";
}

/** Sets the root's "data-theme"; "system" removes it and the style sheet follows the system. */
export function applyTheme(theme: Theme): void {
  const root = document.documentElement;
  if (theme === "system") root.removeAttribute("data-theme");
  else root.setAttribute("data-theme", theme);
}

/** Stores the choice ("system" removes the key) and applies it here; other windows follow by storage event. */
export function setTheme(theme: Theme): void {
  if (theme === "system") removeKey(storageKeys.theme);
  else writeKey(storageKeys.theme, theme);
  applyTheme(theme);
}

const asTheme = (value: string | null): Theme =>
  value === "light" || value === "dark" ? value : "system";

/** Applies the stored theme and follows every change another window makes to it. */
export function initTheme(): () => void {
  applyTheme(getTheme());
  const onStorage = (event: StorageEvent) => {
    // A cleared storage (key null) removes the theme too.
    if (event.key === storageKeys.theme || event.key === null)
      applyTheme(asTheme(event.key ? event.newValue : null));
  };
  window.addEventListener("storage", onStorage);
  return () => window.removeEventListener("storage", onStorage);
}

export type OpenAtLaunch = "cases" | "last";

export const getOpenAtLaunch = (): OpenAtLaunch =>
  readKey(storageKeys.openAtLaunch) === "last" ? "last" : "cases";

export function setOpenAtLaunch(value: OpenAtLaunch): void {
  if (value === "cases") removeKey(storageKeys.openAtLaunch);
  else writeKey(storageKeys.openAtLaunch, value);
}

const switchOn = (key: string) => readKey(key) !== "off";
const setSwitch = (key: string, on: boolean) =>
  on ? removeKey(key) : writeKey(key, "off");

export const notifyUploadsOn = () => switchOn(storageKeys.notifyUploads);
export const notifyAiOn = () => switchOn(storageKeys.notifyAi);
export const setNotifyUploads = (on: boolean) =>
  setSwitch(storageKeys.notifyUploads, on);
export const setNotifyAi = (on: boolean) => setSwitch(storageKeys.notifyAi, on);

/** Adds the case to this run's history once. */
export function rememberOpenedCase(matterId: string): void {
  const list = readTextList(storageKeys.casesThisRun);
  if (list.includes(matterId)) return;
  writeKey(storageKeys.casesThisRun, JSON.stringify([...list, matterId]));
}

/** This run's history becomes the last run's ("[]" when there is none). */
export function rotateCaseHistory(): void {
  writeKey(
    storageKeys.casesLastRun,
    JSON.stringify(readTextList(storageKeys.casesThisRun)),
  );
  removeKey(storageKeys.casesThisRun);
}

export const lastRunCases = (): string[] =>
  readTextList(storageKeys.casesLastRun);
