import {
  useCallback,
  useEffect,
  useMemo,
  useRef,
  useSyncExternalStore,
} from "react";
import type { RecordedEvent } from "../../shared/contract/records";
import { ReadingPlayback, TICK_MS } from "./playback";

export type Playback = ReturnType<typeof useReadingPlayback>;

/** The playback's elapsed whole seconds, for the one element that shows them. */
export function useElapsedSeconds(playback: Playback): number {
  return useSyncExternalStore(playback.subscribeClock, () =>
    Math.floor(playback.elapsed / 1000),
  );
}

/** A reading's playback for one view: ticks every 60 ms while mounted, stops its timers after. */
export function useReadingPlayback() {
  const ref = useRef<ReadingPlayback | null>(null);
  ref.current ??= new ReadingPlayback();
  const playback = ref.current;
  const version = useRef(0);
  const snapshot = useSyncExternalStore(
    (onChange) =>
      playback.subscribe(() => {
        version.current += 1;
        onChange();
      }),
    () => version.current,
  );

  const subscribeClock = useCallback(
    (onChange: () => void) => playback.subscribeClock(onChange),
    [playback],
  );

  useEffect(() => {
    const timer = setInterval(() => playback.tick(), TICK_MS);
    return () => {
      clearInterval(timer);
      playback.cancelTimers();
    };
  }, [playback]);

  return useMemo(
    () => ({
      view: playback.view,
      payload: playback.payload,
      error: playback.failed ? playback.error : null,
      drained: playback.drained,
      took: playback.took,
      // Read when shown: its seconds change no snapshot (see `useElapsedSeconds`).
      get elapsed() {
        return playback.elapsed;
      },
      subscribeClock,
      done: playback.done,
      parts: playback.parts,
      reset: () => playback.reset(),
      push: (event: string, data: unknown) => playback.push(event, data),
      play: (
        events: readonly RecordedEvent[],
        transform?: (event: string, data: unknown) => unknown,
      ) => playback.play(events, transform),
      status: (text: string) => playback.status(text),
      fail: (text: string) => playback.fail(text),
      ended: () => playback.end(),
    }),
    // eslint-disable-next-line react-hooks/exhaustive-deps -- a new snapshot whenever the playback changes
    [playback, snapshot, subscribeClock],
  );
}
