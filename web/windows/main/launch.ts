// The main window's launch state machine: which screen shows, and the flow that picks it when
// the window opens or another window changes the backend choice.
import { isAppError } from "../../shared/contract/errors";
import type { BackendChoice } from "../../shared/contract/settings";

export type LaunchState =
  "checking" | "update" | "signin" | "waiting" | "cases";

export interface LaunchView {
  state: LaunchState;
  /** The message on the sign-in screen, or null. */
  error: string | null;
  /** Counts changes of session; the cases screen starts afresh with each. */
  session: number;
}

export const initialLaunch: LaunchView = {
  state: "checking",
  error: null,
  session: 0,
};

export type LaunchEvent =
  | { type: "launchStarted" }
  | { type: "launched"; state: LaunchState; error: string | null }
  | { type: "signInStarted" }
  | { type: "signedIn" }
  | { type: "signInFailed"; error: string }
  | { type: "cancelled" }
  | { type: "sampleChosen" }
  | { type: "signedOut"; inShell: boolean }
  | { type: "signedOutIdle"; error: string }
  | { type: "backendChanged" };

/**
 * Every transition of the window. A sign-in keeps running after Cancel, so its outcome applies
 * from whatever screen shows when it ends.
 */
export function launchReducer(
  view: LaunchView,
  event: LaunchEvent,
): LaunchView {
  const next = view.session + 1;
  switch (event.type) {
    case "launchStarted":
      return { ...view, error: null };
    case "launched":
      return { ...view, state: event.state, error: event.error };
    case "signInStarted":
      return { ...view, state: "waiting", error: null };
    case "signedIn":
      return { state: "cases", error: null, session: next };
    case "signInFailed":
      // A sign-in that fails after the window moved on (to the cases list) changes nothing.
      return view.state === "waiting" || view.state === "signin"
        ? { ...view, state: "signin", error: event.error }
        : view;
    case "cancelled":
      return view.state === "waiting" ? { ...view, state: "signin" } : view;
    case "sampleChosen":
      return { state: "cases", error: null, session: next };
    case "signedOut":
      return {
        state: event.inShell ? "signin" : "cases",
        error: null,
        session: next,
      };
    case "signedOutIdle":
      return { state: "signin", error: event.error, session: next };
    case "backendChanged":
      return { ...view, session: next };
  }
}

/** What the flow reads of the world; the window passes the real ones, tests their own. */
export interface LaunchInputs {
  inShell: boolean;
  /** The query parameter "stage". */
  stage: string | null;
  /** The stored backend choice (`getBackendChoice`). */
  choice: BackendChoice | null;
  needsNewerApp(): Promise<boolean>;
  /** `auth_restore`: true when a saved session came back. */
  restore(): Promise<boolean>;
}

/** Whether the flow can end on the cases list: its code is then worth loading meanwhile. */
export function mayReachCases(
  inputs: Pick<LaunchInputs, "inShell" | "stage" | "choice">,
): boolean {
  if (!inputs.inShell)
    return inputs.stage !== "signin" && inputs.stage !== "update";
  return inputs.choice === "live";
}

export const RESTORE_FAILED = "Can’t reach Brivel OZT.";

/** The launch screen when no server needs asking for it, else null. */
export function launchAtOnce(
  inputs: Pick<LaunchInputs, "inShell" | "stage" | "choice">,
): LaunchState | null {
  if (!inputs.inShell)
    return inputs.stage === "signin" || inputs.stage === "update"
      ? inputs.stage
      : "cases"; // the sample is offered outside the shell
  return inputs.choice === "live" ? null : "signin";
}

/** Where a launch ends: the screen and the message on it. */
export interface LaunchOutcome {
  state: LaunchState;
  error: string | null;
}

/** Picks the launch screen. Inside the shell, without a "live" choice, no server is asked. */
export async function runLaunchFlow(
  inputs: LaunchInputs,
): Promise<LaunchOutcome> {
  const atOnce = launchAtOnce(inputs);
  if (atOnce) return { state: atOnce, error: null };
  if (await inputs.needsNewerApp()) return { state: "update", error: null };
  try {
    return {
      state: (await inputs.restore()) ? "cases" : "signin",
      error: null,
    };
  } catch (failure) {
    return {
      state: "signin",
      error: isAppError(failure) ? String(failure.message) : RESTORE_FAILED,
    };
  }
}
