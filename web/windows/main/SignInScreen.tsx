// The sign-in screen: sign in through the system browser, or (outside the shell) open the
// sample case; the server field shows when a server other than the default is stored.
import { useState } from "react";
import { inShell } from "../../shared/contract/bridge";
import {
  DEFAULT_SERVER,
  getServer,
  setServer,
} from "../../shared/contract/settings";
import { LaunchScreen } from "./LaunchScreen";

export interface SignInProps {
  waiting: boolean;
  error: string | null;
  onSignIn(): void;
  onSample(): void;
  onCancel(): void;
}

export function SignInScreen({
  waiting,
  error,
  onSignIn,
  onSample,
  onCancel,
}: SignInProps) {
  const sampleOffered = !inShell;
  const [server, setServerText] = useState(getServer);
  const [serverShown, setServerShown] = useState(
    () => getServer() !== DEFAULT_SERVER,
  );

  const signIn = () => {
    setServer(server);
    onSignIn();
  };

  return (
    <LaunchScreen>
      <h1>Sign in</h1>
      {waiting ? (
        <>
          <p>Finish signing in in your browser.</p>
          <div className="row">
            <button type="button" className="btn secondary" onClick={onCancel}>
              Cancel
            </button>
          </div>
        </>
      ) : (
        <>
          <div className="row">
            <button
              type="button"
              className="btn lg"
              disabled={!inShell}
              onClick={signIn}
            >
              Sign in with your browser
            </button>
            {sampleOffered && (
              <button
                type="button"
                className="btn lg secondary"
                onClick={onSample}
              >
                Open the sample case
              </button>
            )}
          </div>
          {!inShell && (
            <p className="hint">
              Signing in needs the Brivel OZT app; here you can try the sample
              case.
            </p>
          )}
        </>
      )}
      {error && (
        <p className="err" role="alert">
          {error}
        </p>
      )}
      {serverShown ? (
        <div className="server">
          <label htmlFor="server">Server</label>
          <input
            id="server"
            className="field"
            type="url"
            spellCheck={false}
            autoComplete="off"
            value={server}
            disabled={waiting}
            onChange={(e) => setServerText(e.target.value)}
            onBlur={() => setServer(server)}
          />
        </div>
      ) : (
        sampleOffered && (
          <div className="row">
            <button
              type="button"
              className="link"
              onClick={() => setServerShown(true)}
            >
              Server…
            </button>
          </div>
        )
      )}
    </LaunchScreen>
  );
}
