// The main window: the launch flow between the sign-in screen, the update gate and the cases
// list, and the session changes (sign-in, sign-out, idle sign-out) that move between them.
import { useQueryClient } from "@tanstack/react-query";
import { useCallback, useEffect, useReducer, useRef, useState } from "react";
import { backend } from "../../shared/contract/backend";
import { inShell } from "../../shared/contract/bridge";
import { isAppError } from "../../shared/contract/errors";
import {
  getBackendChoice,
  setBackendChoice,
} from "../../shared/contract/settings";
import { useMenuCommand } from "../../shared/frame/menu";
import { Notices } from "../../shared/frame/Notices";
import { queryParams } from "../../shared/frame/platform";
import {
  rotateCaseHistory,
  setTheme,
  storageKeys,
} from "../../shared/frame/prefs";
import { auth } from "../../shared/frame/windows";
import { IDLE_MINUTES } from "../../features/session/idle";
import { IdleWatch } from "../../features/session/IdleWatch";
import {
  dailyUpdateCheck,
  installUpdate,
} from "../../features/session/updates";
import {
  initialLaunch,
  launchReducer,
  mayReachCases,
  runLaunchFlow,
} from "./launch";
import { LaunchScreen } from "./LaunchScreen";
import { SignInScreen } from "./SignInScreen";
import { useShellEvent } from "./useShellEvent";
import { needsNewerApp } from "./version";
import "./main.css";

const IDLE_MESSAGE = `Signed out after ${IDLE_MINUTES} minutes without activity. Sign in again to carry on.`;
const SIGN_IN_FAILED = "Sign-in failed.";

// The cases list (with the records and the sample case it reads) is a chunk of its own: the
// sign-in and update screens need none of it.
type CasesListModule = typeof import("./CasesList");
let casesListModule: CasesListModule | null = null;
const loadCasesList = () =>
  import("./CasesList").then((m) => (casesListModule = m));

// Shows the list once its code is here, without suspending: React holds what replaces a shown
// Suspense fallback back until 300 ms after that fallback, a pause the list would wait out.
function CasesScreen({ onSignOut }: { onSignOut(): void }) {
  const [loaded, setLoaded] = useState<
    { module: CasesListModule } | { failure: unknown } | null
  >(() => (casesListModule ? { module: casesListModule } : null));
  useEffect(() => {
    if (loaded) return;
    let gone = false;
    loadCasesList().then(
      (module) => gone || setLoaded({ module }),
      (failure: unknown) => gone || setLoaded({ failure }),
    );
    return () => {
      gone = true;
    };
  }, [loaded]);
  if (!loaded) return <div className="drag" />;
  if ("failure" in loaded) throw loaded.failure; // as a failed lazy view would
  return <loaded.module.CasesList onSignOut={onSignOut} />;
}

// Once per page, before the first launch: the window is hidden and shown, never reloaded.
let started = false;
function startOnce() {
  if (started) return;
  started = true;
  rotateCaseHistory();
  void dailyUpdateCheck();
}

// The launch may wait on the server for a while (it gives up after two minutes): past a moment,
// the empty window says what it is doing.
function CheckingScreen() {
  const [slow, setSlow] = useState(false);
  useEffect(() => {
    const timer = setTimeout(() => setSlow(true), 1_000);
    return () => clearTimeout(timer);
  }, []);
  return (
    <div className="checking">
      <div className="drag" />
      {slow && <p className="muted">Connecting to your firm’s server…</p>}
    </div>
  );
}

function UpdateScreen() {
  // One install at a time: a second press while it downloads would fetch the package again.
  const [installing, setInstalling] = useState(false);
  const install = () => {
    setInstalling(true);
    void installUpdate().finally(() => setInstalling(false));
  };
  return (
    <LaunchScreen>
      <h1>Update required</h1>
      <p className="muted">
        Your firm’s server needs a newer version of Brivel OZT.
      </p>
      <div className="row">
        <button
          type="button"
          className="btn lg"
          disabled={installing}
          onClick={install}
        >
          Restart to Update
        </button>
      </div>
    </LaunchScreen>
  );
}

export function MainWindow() {
  const client = useQueryClient();
  const [view, dispatch] = useReducer(launchReducer, initialLaunch);
  const signInAttempt = useRef(0);

  const launch = useCallback(async () => {
    dispatch({ type: "launchStarted" });
    const inputs = {
      inShell,
      stage: queryParams().get("stage"),
      choice: getBackendChoice(),
      needsNewerApp,
      restore: auth.restore,
    };
    // The list's code loads while the flow asks the server, not after it.
    if (mayReachCases(inputs)) void loadCasesList().catch(() => undefined);
    const outcome = await runLaunchFlow(inputs);
    dispatch({ type: "launched", ...outcome });
  }, []);

  useEffect(() => {
    startOnce();
    void launch();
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

  switch (view.state) {
    case "checking":
      return <CheckingScreen />;
    case "update":
      return (
        <>
          <UpdateScreen />
          <Notices />
        </>
      );
    case "signin":
    case "waiting":
      return (
        <SignInScreen
          waiting={view.state === "waiting"}
          error={view.error}
          onSignIn={() => void signIn()}
          onSample={chooseSample}
          onCancel={() => dispatch({ type: "cancelled" })}
        />
      );
    case "cases":
      return (
        <>
          <CasesScreen key={view.session} onSignOut={() => void signOut()} />
          <Notices />
          <IdleWatch />
        </>
      );
  }
}
