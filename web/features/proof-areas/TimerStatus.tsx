import { useQuery } from "@tanstack/react-query";
import { Timer } from "lucide-react";
import { useEffect, useState } from "react";
import { runningTimerQuery } from "../../shared/contract/time";

/** "H:MM:SS" of a running time. */
export function formatElapsed(ms: number): string {
  const total = Math.max(0, Math.floor(ms / 1000));
  const h = Math.floor(total / 3600);
  const m = Math.floor((total % 3600) / 60);
  const s = total % 60;
  return `${h}:${String(m).padStart(2, "0")}:${String(s).padStart(2, "0")}`;
}

function useSecondTick(on: boolean): number {
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    if (!on) return;
    const timer = setInterval(() => setNow(Date.now()), 1000);
    return () => clearInterval(timer);
  }, [on]);
  return now;
}

/** The status-bar chip of the running timer when it runs on this case; nothing otherwise. */
export function TimerStatus({ matterId }: { matterId: string }) {
  const timer = useQuery({
    ...runningTimerQuery(),
    refetchInterval: 60_000,
  });
  const running =
    timer.data && timer.data.matterId === matterId ? timer.data : null;
  const now = useSecondTick(running !== null);
  if (!running) return null;
  const started = new Date(running.startedAt).getTime();
  if (Number.isNaN(started)) return null;
  const narrative = running.narrative?.trim() ?? "";
  return (
    <span className="timer-status" title={narrative || "Timer running"}>
      <Timer aria-hidden="true" />
      <span className="mono">{formatElapsed(now - started)}</span>
      {narrative && <span className="narrative">{narrative}</span>}
    </span>
  );
}
