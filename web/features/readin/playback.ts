// The paced playback of a reading: stream events only queue steps, and a 60 ms tick is the one
// place where queued steps reach the view, one at a time in arrival order.
import type { RecordedEvent } from "../../shared/contract/records";
import { z } from "../../shared/contract/zod";
import { entityPattern, normaliseName, partyRoleText } from "./names";
import { readPart, type Part } from "./parts";
import {
  initialView,
  type Claim,
  type PleadedDate,
  type ReadingViewState,
} from "./readingState";

export const TICK_MS = 60;
export const PART_WAIT = {
  party: 360,
  count: 520,
  against: 80,
  element: 420,
  person: 340,
  fact: 150,
  date: 330,
};
/** Each step still queued takes this much off the current wait, down to the floor. */
export const BACKLOG_SHORTENING_MS = 22;
export const MIN_STEP_MS = 70;
export const LATE_PARAGRAPH_WAIT_MS = 140;
const LAP_BUDGET_MS = 16_000;
const FIRST_LAP_MAX_MS = 260;
const LATER_LAP_MS = 320;
const PARAGRAPH_WITH_STEPS_MS = 380;
const RECORDING_MAX_MS = 45_000;
const RECORDING_LEAD_MS = 600;
const RECORDING_END_MS = 700;

export const PART_WAY =
  "The reading stopped part way. The pleading is saved in the case.";

type Apply = (view: ReadingViewState) => ReadingViewState;
interface Step {
  wait: number;
  apply: Apply;
  then?: () => void;
}

const text = z.coerce.string();
const ParsedSchema = z.object({
  paragraphs: z.array(z.object({ n: text, text: z.string() })).catch([]),
  headings: z
    .array(z.object({ number: z.number(), title: z.string(), first: text }))
    .catch([]),
  money: z.array(z.object({ amount: z.string(), paragraph: text })).catch([]),
});

export interface PlaybackClock {
  now(): number;
  reducedMotion(): boolean;
  setTimeout(run: () => void, ms: number): unknown;
  clearTimeout(handle: unknown): void;
}

export const pageClock: PlaybackClock = {
  now: () => Date.now(),
  reducedMotion: () =>
    typeof window !== "undefined" &&
    typeof window.matchMedia === "function" &&
    window.matchMedia("(prefers-reduced-motion: reduce)").matches,
  setTimeout: (run, ms) => setTimeout(run, ms),
  clearTimeout: (handle) =>
    clearTimeout(handle as ReturnType<typeof setTimeout>),
};

/** "cite": a finding with paragraphs puts the reader's focus and flash on its first one. */
function cite(
  view: ReadingViewState,
  paragraphs: readonly string[],
): ReadingViewState {
  const first = paragraphs[0];
  return first === undefined ? view : { ...view, focus: first, flash: first };
}

function stepFor(part: Part): Step | null {
  switch (part.type) {
    case "party": {
      const key = normaliseName(part.name);
      return {
        wait: PART_WAIT.party,
        apply: (v) => ({
          ...v,
          cast: v.cast.some((c) => normaliseName(c.name) === key)
            ? v.cast
            : [
                ...v.cast,
                {
                  name: part.name,
                  role: partyRoleText(part.role, "Party"),
                  org: entityPattern.test(part.name),
                  party: true,
                },
              ],
          status: "Parties",
          latest: `w:${key}`,
        }),
      };
    }
    case "count":
      return {
        wait: PART_WAIT.count,
        apply: (v) => {
          const at =
            part.number === null
              ? -1
              : v.claims.findIndex(
                  (c) => c.pending && c.number === part.number,
                );
          if (at >= 0) {
            const claims = v.claims.slice();
            const claim = {
              ...claims[at]!,
              title: part.title,
              pending: false,
              ai: part.index,
            };
            claims[at] = claim;
            return {
              ...v,
              claims,
              status: "Claims and what each must prove",
              latest: `c:${claim.key}`,
            };
          }
          const claim: Claim = {
            key: `a${part.index}`,
            number: part.number ?? v.claims.length + 1,
            title: part.title,
            against: null,
            elements: [],
            pending: false,
            ai: part.index,
          };
          return {
            ...v,
            claims: [...v.claims, claim],
            status: "Claims and what each must prove",
            latest: `c:${claim.key}`,
          };
        },
      };
    case "against":
      return {
        wait: PART_WAIT.against,
        apply: (v) => ({
          ...v,
          claims: v.claims.map((c) =>
            c.ai === part.index ? { ...c, against: [...part.against] } : c,
          ),
        }),
      };
    case "element":
      return {
        wait: PART_WAIT.element,
        apply: (v) =>
          cite(
            {
              ...v,
              claims: v.claims.map((c) =>
                c.ai === part.count
                  ? {
                      ...c,
                      elements: [
                        ...c.elements,
                        { title: part.title, paragraphs: part.paragraphs },
                      ],
                    }
                  : c,
              ),
              latest: `e:${part.count}:${part.title}`,
            },
            part.paragraphs,
          ),
      };
    case "person": {
      const key = normaliseName(part.fullName);
      return {
        wait: PART_WAIT.person,
        apply: (v) => ({
          ...v,
          cast: v.cast.some((c) => normaliseName(c.name) === key)
            ? v.cast
            : [
                ...v.cast,
                {
                  name: part.fullName,
                  role: part.role ?? "Named",
                  org: false,
                  party: false,
                },
              ],
          status: "People",
          latest: `w:${key}`,
        }),
      };
    }
    case "fact":
      return {
        wait: PART_WAIT.fact,
        apply: (v) =>
          cite(
            { ...v, allegations: v.allegations + 1, status: "Allegations" },
            part.paragraphs,
          ),
      };
    case "date":
      return {
        wait: PART_WAIT.date,
        apply: (v) => {
          const date: PleadedDate = {
            title: part.title,
            iso: part.iso,
            display: part.display,
            paragraph: part.paragraphs[0] ?? null,
          };
          const dates = [...v.dates, date].sort((a, b) =>
            (a.iso ?? "9999").localeCompare(b.iso ?? "9999"),
          );
          return cite(
            { ...v, dates, status: "Dates", latest: `d:${part.title}` },
            part.paragraphs,
          );
        },
      };
  }
}

/** The playback's own state; `useReadingPlayback` renders it. Time comes from `clock`. */
export class ReadingPlayback {
  view: ReadingViewState = initialView();
  parts: Part[] = [];
  payload: unknown = null;
  error: string | null = null;
  drained = false;
  took: number | null = null;
  elapsed = 0;
  ended = false;
  finished = false;
  failed = false;

  #queue: Step[] = [];
  #byParagraph = new Map<string, Step[]>();
  #sweep = { index: -1, nextAt: 0, laps: 0 };
  #nextStepAt = 0;
  #start: number;
  #timers: unknown[] = [];
  #listeners = new Set<() => void>();
  #clockListeners = new Set<() => void>();

  constructor(private readonly clock: PlaybackClock = pageClock) {
    this.#start = clock.now();
  }

  subscribe(listener: () => void): () => void {
    this.#listeners.add(listener);
    return () => this.#listeners.delete(listener);
  }

  /** Calls `listener` whenever `elapsed` reaches a new whole second. */
  subscribeClock(listener: () => void): () => void {
    this.#clockListeners.add(listener);
    return () => this.#clockListeners.delete(listener);
  }

  #changed() {
    for (const listener of this.#listeners) listener();
  }

  /** True once a result has arrived and the final step has run. */
  get done(): boolean {
    return this.payload !== null;
  }

  reset(): void {
    this.cancelTimers();
    this.view = initialView();
    this.parts = [];
    this.payload = null;
    this.error = null;
    this.drained = false;
    this.took = null;
    this.elapsed = 0;
    this.ended = false;
    this.finished = false;
    this.failed = false;
    this.#queue = [];
    this.#byParagraph = new Map();
    this.#sweep = { index: -1, nextAt: 0, laps: 0 };
    this.#nextStepAt = 0;
    this.#start = this.clock.now();
    this.#changed();
  }

  cancelTimers(): void {
    for (const handle of this.#timers) this.clock.clearTimeout(handle);
    this.#timers = [];
  }

  status(text: string): void {
    this.view = { ...this.view, status: text };
    this.#changed();
  }

  fail(text: string): void {
    if (this.failed) return;
    this.failed = true;
    this.error = text;
    this.elapsed = this.clock.now() - this.#start;
    this.#changed();
  }

  /** The stream has closed. */
  end(): void {
    this.ended = true;
    this.#changed();
  }

  push(event: string, data: unknown): void {
    switch (event) {
      case "parsed":
        this.#parsed(data);
        break;
      case "part": {
        const part = readPart(data);
        if (!part) return;
        this.parts.push(part);
        const step = stepFor(part);
        if (step) this.#queue.push(step);
        break;
      }
      case "stage": {
        const stage = (data as { stage?: unknown } | null)?.stage;
        const status =
          stage === "ocr" ? "Reading the scan" : "Saving to the case";
        this.#queue.push({ wait: 0, apply: (v) => ({ ...v, status }) });
        break;
      }
      case "done":
        this.#done(data);
        break;
      case "error": {
        const message = (data as { error?: unknown } | null)?.error;
        this.fail(
          typeof message === "string" && message !== ""
            ? message
            : "The reading stopped.",
        );
        return;
      }
      default:
        return;
    }
    this.#changed();
  }

  #parsed(data: unknown) {
    const parsed = ParsedSchema.safeParse(data);
    if (!parsed.success) return;
    const { paragraphs, headings, money } = parsed.data;
    const at = (n: string, step: Step) => {
      const list = this.#byParagraph.get(n);
      if (list) list.push(step);
      else this.#byParagraph.set(n, [step]);
    };
    for (const heading of headings) {
      at(heading.first, {
        wait: 0,
        apply: (v) =>
          v.claims.some((c) => c.number === heading.number)
            ? v
            : {
                ...v,
                claims: [
                  ...v.claims,
                  {
                    key: `h${heading.number}`,
                    number: heading.number,
                    title: heading.title,
                    against: null,
                    elements: [],
                    pending: true,
                    ai: null,
                  },
                ],
                latest: `c:h${heading.number}`,
              },
      });
    }
    money.forEach((entry, i) => {
      at(entry.paragraph, {
        wait: 0,
        apply: (v) => ({ ...v, money: [...v.money, entry], latest: `m:${i}` }),
      });
    });
    this.view = {
      ...this.view,
      paragraphs,
      status: "Reading the pleading",
      progress: 0.06,
    };
  }

  #done(data: unknown) {
    for (const steps of this.#byParagraph.values()) {
      for (const step of steps)
        this.#queue.push({ ...step, wait: LATE_PARAGRAPH_WAIT_MS });
    }
    this.#byParagraph = new Map();
    this.#queue.push({
      wait: 0,
      apply: (v) => ({
        ...v,
        status: "Read",
        progress: 1,
        focus: null,
        flash: null,
      }),
      then: () => {
        this.finished = true;
        this.payload = data ?? {};
        this.took = this.clock.now() - this.#start;
      },
    });
  }

  /** One tick of the playback; the page runs it every 60 ms. */
  tick(): void {
    const now = this.clock.now();
    const before = {
      view: this.view,
      drained: this.drained,
      failed: this.failed,
      second: Math.floor(this.elapsed / 1000),
    };
    if (!this.finished && !this.failed) this.elapsed = now - this.#start;
    this.#tickSteps(now);
    // Most ticks change nothing the user sees. The clock shows whole seconds and has listeners
    // of its own: it runs from the start, and a view that re-rendered on it would do so every
    // second while the window waits for a pleading.
    if (
      this.view !== before.view ||
      this.drained !== before.drained ||
      this.failed !== before.failed
    )
      this.#changed();
    if (Math.floor(this.elapsed / 1000) !== before.second)
      for (const listener of this.#clockListeners) listener();
  }

  #tickSteps(now: number) {
    if (this.#queue.length > 0 && now >= this.#nextStepAt) {
      const step = this.#queue.shift()!;
      step.then?.();
      const backlog = this.#queue.length;
      const wait = this.clock.reducedMotion()
        ? 0
        : Math.max(MIN_STEP_MS, step.wait - backlog * BACKLOG_SHORTENING_MS);
      this.#nextStepAt = now + wait;
      const view = step.apply(this.view);
      const climb = 0.35 + 0.6 * (1 - Math.exp(-this.parts.length / 45));
      this.view = {
        ...view,
        progress: this.finished ? 1 : Math.max(view.progress, climb),
      };
      this.drained = false;
      return;
    }
    if (this.#queue.length === 0 && this.finished) {
      this.drained = true;
      return;
    }
    if (this.#queue.length === 0 && this.ended && !this.failed) {
      this.fail(PART_WAY);
      return;
    }
    const count = this.view.paragraphs.length;
    if (count === 0 || this.finished || this.failed || this.#queue.length > 0)
      return;
    this.#sweepOn(now, count);
  }

  #sweepOn(now: number, count: number) {
    const sweep = this.#sweep;
    if (now < sweep.nextAt) return;
    sweep.index = (sweep.index + 1) % count;
    if (sweep.index === 0 && this.view.focus !== null) sweep.laps += 1;
    const firstLap = sweep.laps === 0;
    sweep.nextAt =
      now +
      (firstLap
        ? Math.max(
            MIN_STEP_MS,
            Math.min(FIRST_LAP_MAX_MS, LAP_BUDGET_MS / count),
          )
        : LATER_LAP_MS);
    const paragraph = this.view.paragraphs[sweep.index]!;
    const steps = this.#byParagraph.get(paragraph.n) ?? [];
    this.#byParagraph.delete(paragraph.n);
    let view: ReadingViewState = { ...this.view, focus: paragraph.n };
    if (this.parts.length === 0) {
      view.status = firstLap
        ? `Reading ¶ ${paragraph.n} of ${count}`
        : "Finding the claims";
      if (firstLap)
        view.progress = Math.max(
          view.progress,
          0.06 + (0.29 * (sweep.index + 1)) / count,
        );
    }
    if (firstLap) for (const step of steps) view = step.apply(view);
    this.view = view;
    if (steps.length > 0) sweep.nextAt = now + PARAGRAPH_WITH_STEPS_MS;
  }

  /**
   * Plays recorded events as if they were streaming: at most about 45 s whatever the recording's
   * length, each event's data passed through `transform` when one is given.
   */
  play(
    events: readonly RecordedEvent[],
    transform?: (event: string, data: unknown) => unknown,
  ): void {
    const last = events.at(-1)?.at ?? 0;
    const scale = last > RECORDING_MAX_MS ? RECORDING_MAX_MS / last : 1;
    this.status("Reading the pleading");
    for (const recorded of events) {
      const data = transform
        ? transform(recorded.event, recorded.data)
        : recorded.data;
      this.#timers.push(
        this.clock.setTimeout(
          () => this.push(recorded.event, data),
          RECORDING_LEAD_MS + recorded.at * scale,
        ),
      );
    }
    this.#timers.push(
      this.clock.setTimeout(() => this.end(), RECORDING_END_MS + last * scale),
    );
  }
}
