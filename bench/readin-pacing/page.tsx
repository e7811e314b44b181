// The bench page: the reading view playing a recording of 400 events, and an empty 60 ms loop.
// Both record when each 60 ms tick fires, so the runner can count the ticks that ran late.
import "../../web/styles.css";
import { useEffect } from "react";
import { createRoot } from "react-dom/client";
import type { RecordedEvent } from "../../web/features/readin/playback";
import { ReadingView } from "../../web/features/readin/ReadingView";
import { useReadingPlayback } from "../../web/features/readin/useReadingPlayback";

const TICK = 60;
const words = ["the", "defendant", "agreed", "to", "hold", "fruit", "at", "a", "controlled", "temperature", "until", "plaintiff", "called", "for", "it"];

/** "parsed", 398 findings 60 ms apart, then "done": 400 events, about 24 s of stream. */
function recording(): RecordedEvent[] {
  const paragraphs = Array.from({ length: 120 }, (_, i) => ({
    n: String(i + 1),
    text: Array.from({ length: 40 + (i % 30) }, (_, w) => words[(i * 7 + w) % words.length]).join(" ") + ".",
  }));
  const headings = Array.from({ length: 6 }, (_, i) => ({ number: i + 1, title: `Count heading ${i + 1}`, first: String(40 + i * 12) }));
  const money = Array.from({ length: 8 }, (_, i) => ({ amount: `$${(i + 1) * 12_500}`, paragraph: String(10 + i * 13) }));
  const events: RecordedEvent[] = [{ at: 0, event: "parsed", data: { paragraphs, headings, money } }];
  const kinds = ["party", "count", "against", "element", "element", "person", "fact", "fact", "date"];
  for (let i = 0; i < 398; i++) {
    const kind = kinds[i % kinds.length]!;
    const p = [String(1 + ((i * 13) % 120))];
    const count = Math.floor(i / kinds.length);
    const data =
      kind === "party"
        ? { type: kind, name: `Party ${i} Holdings, Inc.`, role: i % 2 ? "DEFENDANT" : "PLAINTIFF" }
        : kind === "count"
          ? { type: kind, index: count, number: (count % 6) + 1, title: `Claim ${count}` }
          : kind === "against"
            ? { type: kind, index: count, against: [`Party ${i - 2} Holdings, Inc.`] }
            : kind === "element"
              ? { type: kind, count, title: `Element ${i}`, paragraphs: p }
              : kind === "person"
                ? { type: kind, fullName: `Person ${i}`, role: "Witness" }
                : kind === "fact"
                  ? { type: kind, statement: `Allegation ${i}`, paragraphs: p }
                  : { type: kind, title: `Date ${i}`, iso: `2024-${String(1 + (i % 12)).padStart(2, "0")}-10`, display: "the tenth", paragraphs: p };
    events.push({ at: 200 + i * TICK, event: "part", data });
  }
  events.push({ at: 200 + 398 * TICK, event: "done", data: { ingestionId: "bench" } });
  return events;
}

const fired: number[] = [];
const cost: number[] = [];
const realSetInterval = window.setInterval.bind(window);
/**
 * Records each firing of every 60 ms interval the page starts from now on, and what the tick
 * cost up to the end of the render it caused (React renders a store change in a microtask).
 */
function watchTicks() {
  window.setInterval = ((run: () => void, ms?: number, ...rest: unknown[]) =>
    realSetInterval(() => {
      if (ms !== TICK) return run();
      const start = performance.now();
      fired.push(start);
      run();
      queueMicrotask(() => cost.push(performance.now() - start));
    }, ms, ...rest)) as typeof window.setInterval;
}
const answer = () => ({ fired: fired.slice(), cost: cost.slice() });

function Player({ onDrained }: { onDrained: () => void }) {
  const playback = useReadingPlayback();
  useEffect(() => playback.play(recording()), []); // eslint-disable-line react-hooks/exhaustive-deps
  useEffect(() => {
    if (playback.drained) onDrained();
  }, [playback.drained, onDrained]);
  return (
    <div className="window" style={{ height: "100vh" }}>
      <ReadingView playback={playback} fields={null} title="Bench complaint" />
    </div>
  );
}

(window as unknown as { __bench: unknown }).__bench = {
  /** Plays the recording until the board has drained; answers the tick times and costs. */
  playback(): Promise<ReturnType<typeof answer>> {
    watchTicks();
    return new Promise((resolve) => {
      createRoot(document.getElementById("root")!).render(<Player onDrained={() => resolve(answer())} />);
    });
  },
  /** An empty 60 ms loop for as long as told; answers the tick times and costs. */
  empty(ms: number): Promise<ReturnType<typeof answer>> {
    watchTicks();
    const timer = window.setInterval(() => {}, TICK);
    return new Promise((resolve) =>
      setTimeout(() => {
        clearInterval(timer);
        resolve(answer());
      }, ms),
    );
  },
};
