import { useState } from "react";
import { installUpdate } from "../../features/session/updates";
import { LaunchScreen } from "./LaunchScreen";

/** Stands in the way until the app is updated: the firm's server needs a newer one. */
export function UpdateScreen() {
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
