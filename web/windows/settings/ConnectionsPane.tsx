// Connections: the service's integrations with other practice systems, each managed on the web.
import { useQuery } from "@tanstack/react-query";
import { useEffect } from "react";
import { Link2, Mail } from "lucide-react";
import { integrationsQuery } from "../../shared/contract/firmRequests";
import type { Integration } from "../../shared/contract/records";
import { formatDateTime } from "../../shared/frame/format";
import { Hint } from "../../shared/kit/fields";
import { showWebPage } from "../../shared/frame/services";
import { PrefsSection } from "./widgets";

/** Refetched this often while the page is visible, never while it is hidden. */
export const CONNECTIONS_EVERY_MS = 20_000;

const statuses: Record<string, { label: string; tone: string }> = {
  CONNECTED: { label: "Connected", tone: "green" },
  NOT_CONNECTED: { label: "Not connected", tone: "slate" },
  NEEDS_ATTENTION: { label: "Needs attention", tone: "red" },
};

const descriptions: Record<string, string> = {
  clio: "Time, emails, deadlines and documents kept in step with linked Clio matters.",
  filevine:
    "Billing items, emails, deadlines and documents kept in step with linked projects.",
  mycase:
    "For firms on MyCase Advanced, with the firm’s own keys from MyCase support.",
  practicepanther:
    "Time, emails, events and documents kept in step with linked matters.",
  smokeball:
    "Fees, memos, events and documents kept in step with linked Smokeball matters.",
  mail: "Your own mailbox. Each person connects their own.",
};

export function ConnectionsPane() {
  const list = useQuery({
    ...integrationsQuery(),
    refetchInterval: CONNECTIONS_EVERY_MS,
    refetchIntervalInBackground: false,
    refetchOnWindowFocus: "always",
  });
  // The query cache hears the page becoming visible; a desktop window can also regain the focus
  // while it stayed visible all along.
  const { refetch } = list;
  useEffect(() => {
    const onFocus = () => void refetch();
    window.addEventListener("focus", onFocus);
    return () => window.removeEventListener("focus", onFocus);
  }, [refetch]);
  return (
    <div className="prefs-form">
      <PrefsSection
        title="Connections"
        extra={
          <button
            type="button"
            className="btn secondary"
            onClick={() => showWebPage("/integrations")}
          >
            All integrations…
          </button>
        }
      >
        {list.isLoading && <div className="muted">Loading…</div>}
        {list.isError && <div className="muted">Couldn’t read connections</div>}
        {list.data?.map((i) => (
          <IntegrationRow key={i.key} integration={i} />
        ))}
      </PrefsSection>
    </div>
  );
}

function IntegrationRow({ integration: i }: { integration: Integration }) {
  const Icon = i.key === "mail" ? Mail : Link2;
  // A status the desktop does not know yet shows as the service spells it, in a neutral pill.
  const status = i.available
    ? (statuses[i.status] ?? { label: i.status, tone: "slate" })
    : { label: "Not available yet", tone: "slate" };
  const description = descriptions[i.key];
  return (
    <div className="prefs-case">
      <Icon aria-hidden="true" />
      <div className="grow">
        <div className="line">
          <span className="name">{i.name}</span>
          {description && <Hint text={description} />}
        </div>
        <div className="sub muted">
          {i.account ?? "—"}
          {i.lastSyncAt && ` · Last sync ${formatDateTime(i.lastSyncAt)}`}
        </div>
      </div>
      <span className={`pill ${status.tone}`}>{status.label}</span>
      <button
        type="button"
        className="btn secondary wide-btn"
        disabled={!i.available}
        onClick={() => showWebPage(i.webPath)}
      >
        {i.status === "NOT_CONNECTED" ? "Connect…" : "Manage…"}
      </button>
    </div>
  );
}
