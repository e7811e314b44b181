// The main window's flow: the launch (again when another window changes the backend choice),
// sign-in, the sample, sign-out and the idle sign-out.
import { useQueryClient } from "@tanstack/react-query";
import { useCallback, useEffect, useReducer, useRef } from "react";
import { backend } from "../../shared/contract/backend";
import { inShell } from "../../shared/contract/bridge";
import { isAppError } from "../../shared/contract/errors";
import { setBackendChoice } from "../../shared/contract/settings";
import { useMenuCommand } from "../../shared/frame/menu";
import { setTheme, storageKeys } from "../../shared/frame/prefs";
import { auth } from "../../shared/frame/windows";
import { IDLE_MINUTES } from "../../features/session/idle";
import {
  launchInputs,
  settledEarlyLaunch,
  startOnce,
  takeEarlyLaunch,
} from "./earlyLaunch";
import { loadCasesList } from "./preload";
import {
  initialLaunch,
  launchAtOnce,
  launchReducer,
  mayReachCases,
  runLaunchFlow,
  type LaunchOutcome,
} from "./launch";
import { useShellEvent } from "./useShellEvent";

const IDLE_MESSAGE = `Signed out after ${IDLE_MINUTES} minutes without activity. Sign in again to carry on.`;
const SIGN_IN_FAILED = "Sign-in failed.";

/** The launch flow and the session changes, over the launch reducer. */
export function useMainWindow() {
  const client = useQueryClient();
  // A screen that needs no server, or one the launch started by the page has already picked,
  // shows in the first render, not after the launch's effect.
  const [view, dispatch] = useReducer(launchReducer, initialLaunch, (view) => {
    const state = launchAtOnce(launchInputs());
    if (state) return { ...view, state };
    const early = settledEarlyLaunch();
    return early ? { ...view, ...early } : view;
  });
  const signInAttempt = useRef(0);

  // The first launch may be the one the page started, which began with no error shown; every
  // later one clears the error and asks afresh.
  const launch = useCallback(async (early?: Promise<LaunchOutcome> | null) => {
    if (!early) dispatch({ type: "launchStarted" });
    const inputs = launchInputs();
    // The list's code loads while the flow asks the server, not after it.
    if (mayReachCases(inputs)) void loadCasesList().catch(() => undefined);
    const outcome = await (early ?? runLaunchFlow(inputs));
    dispatch({ type: "launched", ...outcome });
  }, []);

  useEffect(() => {
    startOnce();
    void launch(takeEarlyLaunch());
    const onStorage = (event: StorageEvent) => {
      if (event.key !== storageKeys.backend && event.key !== null) return;
      client.clear();
      dispatch({ type: "backendChanged" });
      void launch();
    };
    window.addEventListener("storage", onStorage);
    return () => window.removeEventListener("storage", onStorage);
  }, [client, launch]);

  // Fetched once the first screen is up, so that it never delays that screen.
  const settled = view.state !== "checking";
  useEffect(() => {
    if (settled) void loadCasesList();
  }, [settled]);

  const signIn = async () => {
    const attempt = ++signInAttempt.current;
    dispatch({ type: "signInStarted" });
    try {
      await auth.signIn();
      setBackendChoice("live");
      client.clear();
      dispatch({ type: "signedIn" });
    } catch (failure) {
      // An attempt the user already started again over says nothing: the newer one answers.
      if (attempt !== signInAttempt.current) return;
      dispatch({
        type: "signInFailed",
        error: isAppError(failure) ? String(failure.message) : SIGN_IN_FAILED,
      });
    }
  };

  const chooseSample = () => {
    setBackendChoice("sample");
    client.clear();
    dispatch({ type: "sampleChosen" });
  };

  const signOut = async () => {
    if (backend().can("session")) {
      try {
        await auth.signOut();
      } catch {
        // signed out here all the same; the service lets the token lapse
      }
    }
    setBackendChoice(null);
    client.clear();
    dispatch({ type: "signedOut", inShell });
  };

  useShellEvent("signed-out-idle", () => {
    setBackendChoice(null);
    client.clear();
    dispatch({ type: "signedOutIdle", error: IDLE_MESSAGE });
  });

  useMenuCommand((id) => {
    if (id === "file.sign_out") void signOut();
    else if (id === "view.theme.system") setTheme("system");
    else if (id === "view.theme.light") setTheme("light");
    else if (id === "view.theme.dark") setTheme("dark");
  });

  return { view, dispatch, signIn, chooseSample, signOut };
}
