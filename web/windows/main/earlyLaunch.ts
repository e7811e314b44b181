// The main window's first launch, started by the page's first script instead of once the window
// has mounted: the server check and the session restore then run while React and the window's
// code load, and the cases list's answers are asked for as soon as the session is back.
import { inShell } from "../../shared/contract/bridge";
import { loadSchemaLibrary } from "../../shared/contract/schemaLibrary";
import { getBackendChoice } from "../../shared/contract/settings";
import { queryParams } from "../../shared/frame/platform";
import { rotateCaseHistory } from "../../shared/frame/prefs";
import { auth } from "../../shared/frame/windows";
import {
  launchAtOnce,
  runLaunchFlow,
  type LaunchInputs,
  type LaunchOutcome,
} from "./launch";
import { prefetchCasesList } from "./preload";
import { needsNewerApp } from "./version";

// How long the page holds back its long-running script work for the launch's restore question.
const RESTORE_ASK_WAIT_MS = 50;

let started = false;

/** Once per page, before the first launch: the window is hidden and shown, never reloaded. */
export function startOnce(): void {
  if (started) return;
  started = true;
  rotateCaseHistory();
  // Loaded, not imported: its toasts would bring React into the page's first script.
  void afterRestoreAsked()
    .then(() => import("../../features/session/updates"))
    .then((updates) => updates.dailyUpdateCheck())
    .catch(() => undefined); // as a failed check: nothing said, tried at the next launch
}

/** What a launch reads of the world, read now. */
export function launchInputs(): LaunchInputs {
  return {
    inShell,
    stage: queryParams().get("stage"),
    choice: getBackendChoice(),
    needsNewerApp,
    restore: auth.restore,
  };
}

let began = false;
let early: Promise<LaunchOutcome> | null = null;
let outcome: LaunchOutcome | null = null;
// Settles once the early launch has asked for the restore, or has ended without one.
let restoreAsked: Promise<void> = Promise.resolve();
// Settles once the early launch has picked its screen and, for the cases list, its answers are in.
let firstScreen: Promise<void> = Promise.resolve();

// `waited` once it settles, or after `limit` ms, whichever comes first.
function within(waited: Promise<unknown>, limit: number): Promise<void> {
  return new Promise((done) => {
    const timer = setTimeout(done, limit);
    const settle = () => {
      clearTimeout(timer);
      done();
    };
    waited.then(settle, settle);
  });
}

/** Starts the first launch when it has a server to ask; the window takes it over as it mounts. */
export function startLaunch(): void {
  const inputs = launchInputs();
  if (began || launchAtOnce(inputs) !== null) return;
  began = true;
  let asked!: () => void;
  restoreAsked = new Promise((done) => (asked = done));
  startOnce();
  early = runLaunchFlow({
    ...inputs,
    restore: () => {
      const answer = inputs.restore();
      asked();
      // The list's answers are checked with zod: it loads while the service restores the session.
      loadSchemaLibrary().catch(() => undefined);
      return answer;
    },
  });
  early.then(asked, asked);
  firstScreen = early.then((settled) => {
    outcome = settled;
    return settled.state === "cases" ? prefetchCasesList() : undefined;
  });
}

/**
 * Waits, briefly, for the early launch to ask for the restore (or to end without one). Running
 * React's chunk keeps the page busy for tens of milliseconds, and an answer that arrives
 * meanwhile waits for it: so it runs once the service has the restore to work on. At once when
 * nothing was started early.
 */
export const afterRestoreAsked = (): Promise<void> =>
  within(restoreAsked, RESTORE_ASK_WAIT_MS);

/**
 * Waits, at most `limit` ms, for the early launch to pick its screen (and for the cases list's
 * answers when it picked the list), so that the window's first screen is the one it lands on,
 * drawn once. At once when nothing was started early.
 */
export const earlyLaunchSettled = (limit: number): Promise<void> =>
  within(firstScreen, limit);

/** The launch started early, handed over once: the window's first launch waits for it. */
export function takeEarlyLaunch(): Promise<LaunchOutcome> | null {
  const taken = early;
  early = null;
  outcome = null;
  return taken;
}

/** The early launch's outcome if it has settled and has not been handed over yet, else null. */
export const settledEarlyLaunch = (): LaunchOutcome | null => outcome;
