// Watches this window for the user's activity and signs the session out after the idle limit.
// Mount it in every window where a signed-in user works (not on the sign-in or update screens).
import { useEffect, useState } from "react";
import { backend } from "../../shared/contract/backend";
import { inShell, invoke } from "../../shared/contract/bridge";
import {
  ACTIVITY_EVENTS,
  CHECK_MS,
  IDLE_WARNING_TEXT,
  idleVerdict,
  readLastActivity,
  WRITE_THROTTLE_MS,
  writeLastActivity,
} from "./idle";
import "./session.css";

/** Renders the last-minute warning, or nothing. Does nothing outside the desktop shell. */
export function IdleWatch() {
  const [warning, setWarning] = useState(false);

  useEffect(() => {
    if (!inShell) return;
    // Opening a window, or a screen that mounts a watch (the cases list after a sign-in), counts
    // as activity; so a window mounts its watch once, not once per screen it shows.
    const opened = Date.now();
    const page = { local: opened, lastWrite: opened };
    writeLastActivity(opened);
    let lockRequested = false;

    // Called for every pointer move: keep it to a number in memory and a rare write.
    const onActivity = () => {
      const now = Date.now();
      page.local = now;
      if (now - page.lastWrite > WRITE_THROTTLE_MS) {
        writeLastActivity(now);
        page.lastWrite = now;
      }
    };
    const options = { capture: true, passive: true };
    for (const name of ACTIVITY_EVENTS)
      window.addEventListener(name, onActivity, options);

    const timer = setInterval(() => {
      if (!backend().can("session")) {
        setWarning(false);
        return;
      }
      const verdict = idleVerdict(
        Date.now() - Math.max(page.local, readLastActivity()),
      );
      setWarning(verdict === "warn");
      if (verdict === "lock" && !lockRequested) {
        lockRequested = true;
        // A failure leaves the flag clear, so the next tick asks again.
        invoke("lock_idle").catch(() => {
          lockRequested = false;
        });
      }
    }, CHECK_MS);

    return () => {
      clearInterval(timer);
      for (const name of ACTIVITY_EVENTS)
        window.removeEventListener(name, onActivity, options);
    };
  }, []);

  if (!warning) return null;
  return (
    <div className="idle-warning" role="status">
      {IDLE_WARNING_TEXT}
    </div>
  );
}
