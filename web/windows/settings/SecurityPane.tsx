// Security: two-step sign-in and the password are handled on the service's web pages.
import { useQuery } from "@tanstack/react-query";
import { ExternalLink } from "lucide-react";
import { meQuery } from "../../shared/contract/matter";
import { openWebPage } from "../../shared/frame/services";
import { PrefsRow, PrefsSection } from "./widgets";

const HINT = "Opens Security on the web.";

function WebButton({ children }: { children: string }) {
  return (
    <button
      type="button"
      className="btn secondary"
      onClick={() => void openWebPage("/security")}
    >
      {children}
      <ExternalLink aria-hidden="true" />
    </button>
  );
}

export function SecurityPane() {
  const me = useQuery(meQuery());
  if (me.isError)
    return <div className="empty">Couldn’t load your sign-in</div>;
  if (!me.data) return null;
  const on = me.data.mfaEnabled;
  return (
    <div className="prefs-form">
      <PrefsSection title="Two-step sign-in">
        <PrefsRow label="Status">
          {on ? (
            <span className="pill green">On</span>
          ) : (
            <span className="pill amber">Off</span>
          )}
        </PrefsRow>
        <PrefsRow label={on ? "Manage" : "Set up"} hint={HINT}>
          <WebButton>
            {on ? "Manage Two-Step Sign-In" : "Set Up Two-Step Sign-In"}
          </WebButton>
        </PrefsRow>
        {on && (
          <PrefsRow label="Recovery codes" hint={HINT}>
            <WebButton>Make New Recovery Codes</WebButton>
          </PrefsRow>
        )}
      </PrefsSection>
      <PrefsSection title="Password">
        <PrefsRow label="Password" hint={HINT}>
          <WebButton>Change Password</WebButton>
        </PrefsRow>
      </PrefsSection>
    </div>
  );
}
