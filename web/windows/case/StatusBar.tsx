import { useEffect, useState, type ReactNode } from "react";
import { formatAgo } from "../../shared/frame/format";

export type Connection = "sample" | "live" | "offline";

const connectionText: Record<Connection, { dot: string; text: string }> = {
  sample: { dot: "dot amber", text: "Sample case" },
  live: { dot: "dot plain", text: "Connected" },
  offline: { dot: "dot red", text: "Offline" },
};

interface Props {
  connection: Connection;
  syncedAt: number;
  uploads?: ReactNode;
  timer?: ReactNode;
  drive?: ReactNode;
  tabStatus: string | null;
  role: string;
}

const SYNC_TICK_MS = 5_000;

// The age keeps its own clock, so its tick redraws this one line and not the whole window.
function SyncedAgo({ syncedAt }: { syncedAt: number }) {
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    const timer = setInterval(() => setNow(Date.now()), SYNC_TICK_MS);
    return () => clearInterval(timer);
  }, []);
  return <span>Synced {formatAgo(syncedAt, now)}</span>;
}

/** Connection, sync age, uploads, timer, case folder, the active tab's text and the user's role. */
export function StatusBar({
  connection,
  syncedAt,
  uploads,
  timer,
  drive,
  tabStatus,
  role,
}: Props) {
  const c = connectionText[connection];
  return (
    <footer className="statusbar" aria-label="Status">
      <span className="conn">
        <span className={c.dot} aria-hidden="true" />
        {c.text}
      </span>
      <SyncedAgo syncedAt={syncedAt} />
      {uploads}
      {timer}
      <span className="spacer" />
      {drive}
      {tabStatus && <span className="tab-status">{tabStatus}</span>}
      <span className="role">{role}</span>
    </footer>
  );
}
