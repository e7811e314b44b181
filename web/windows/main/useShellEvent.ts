// Listens to a shell event for as long as the view is shown; the latest handler is the one called.
import { useEffect, useRef } from "react";
import { inShell, listen } from "../../shared/contract/bridge";

export function useShellEvent(
  event: string,
  handler: (payload: unknown) => void,
): void {
  const latest = useRef(handler);
  latest.current = handler;
  useEffect(() => {
    if (!inShell) return;
    let stop: (() => void) | null = null;
    let gone = false;
    // The listener arrives asynchronously: one that lands after the view left is removed at once.
    void listen(event, (payload) => latest.current(payload)).then(
      (unlisten) => {
        if (gone) unlisten();
        else stop = unlisten;
      },
    );
    return () => {
      gone = true;
      stop?.();
    };
  }, [event]);
}
