// General: appearance, what opens at start, system notifications, and about this copy.
import { useEffect, useState } from "react";
import { backend } from "../../shared/contract/backend";
import { shellCall } from "../../shared/contract/bridge";
import { checked } from "../../shared/contract/schemaLibrary";
import { getServer } from "../../shared/contract/settings";
import { inShell } from "../../shared/frame/platform";
import {
  getOpenAtLaunch,
  notifyAiOn,
  notifyUploadsOn,
  setNotifyAi,
  setNotifyUploads,
  setOpenAtLaunch,
  type OpenAtLaunch,
} from "../../shared/frame/prefs";
import { errorText, showToast } from "../../shared/frame/toasts";
import { announceUpdate, checkForUpdate } from "../../features/session/updates";
import { AppearanceChoice } from "./AppearanceChoice";
import {
  PrefsRow,
  PrefsSection,
  RadioGroup,
  ToggleSwitch,
  type RadioOption,
} from "./widgets";

/** The version built into the page, until the shell reports its own. */
export const BUILT_IN_VERSION = "0.1.34";

const NOTIFY_HINT =
  "A system notification when Brivel OZT isn’t the window in front.";
const startups: RadioOption<OpenAtLaunch>[] = [
  { value: "cases", label: "Show the Cases window" },
  { value: "last", label: "Reopen the last cases" },
];

function useShellVersion(): string {
  const [version, setVersion] = useState(BUILT_IN_VERSION);
  useEffect(() => {
    if (!inShell) return;
    let gone = false;
    checked(shellCall("app.version"), (z) => z.string())
      .then((reported) => {
        if (!gone) setVersion(reported);
      })
      .catch(() => {}); // the built-in version stays
    return () => {
      gone = true;
    };
  }, []);
  return version;
}

/** "Check for Updates": announce a find, say when up to date, report a failure. */
export async function checkForUpdatesNow(): Promise<void> {
  try {
    const found = await checkForUpdate();
    if (found) announceUpdate(found);
    else showToast("Brivel OZT is up to date");
  } catch (failure) {
    showToast(errorText(failure, "Couldn’t check for updates."), {
      tone: "error",
    });
  }
}

export function GeneralPane() {
  const [startup, setStartup] = useState(getOpenAtLaunch);
  const [uploads, setUploads] = useState(notifyUploadsOn);
  const [ai, setAi] = useState(notifyAiOn);
  const [checking, setChecking] = useState(false);
  const version = useShellVersion();
  const live = backend().can("session");

  return (
    <div className="prefs-form">
      <PrefsSection title="Appearance">
        <PrefsRow label="Appearance">
          <AppearanceChoice />
        </PrefsRow>
      </PrefsSection>
      <PrefsSection title="Startup">
        <PrefsRow
          label="When Brivel OZT opens"
          hint="Kept on this computer only."
        >
          <RadioGroup
            label="When Brivel OZT opens"
            value={startup}
            options={startups}
            onChange={(value) => {
              setOpenAtLaunch(value);
              setStartup(value);
            }}
          />
        </PrefsRow>
      </PrefsSection>
      <PrefsSection title="Notifications">
        <PrefsRow label="Uploads finished" hint={NOTIFY_HINT}>
          <ToggleSwitch
            label="Uploads finished"
            on={uploads}
            onChange={(on) => {
              setNotifyUploads(on);
              setUploads(on);
            }}
          />
        </PrefsRow>
        <PrefsRow label="AI runs finished" hint={NOTIFY_HINT}>
          <ToggleSwitch
            label="AI runs finished"
            on={ai}
            onChange={(on) => {
              setNotifyAi(on);
              setAi(on);
            }}
          />
        </PrefsRow>
      </PrefsSection>
      <PrefsSection title="About">
        <PrefsRow
          label="Server"
          hint="To use a different server, sign out (File › Sign Out) and sign in again."
        >
          {live ? (
            <span className="mono selectable">{getServer()}</span>
          ) : (
            <span className="pill slate">Sample case</span>
          )}
        </PrefsRow>
        <PrefsRow label="Version">
          <span className="selectable">{version}</span>
        </PrefsRow>
        <PrefsRow label="Updates">
          <button
            type="button"
            className="btn secondary"
            disabled={!inShell || checking}
            onClick={() => {
              setChecking(true);
              void checkForUpdatesNow().finally(() => setChecking(false));
            }}
          >
            Check for Updates
          </button>
        </PrefsRow>
      </PrefsSection>
    </div>
  );
}
