import { AlertCircle, Building2, Sparkles, User } from "lucide-react";
import {
  memo,
  useEffect,
  useLayoutEffect,
  useRef,
  type ReactNode,
} from "react";
import type { CaptionFields } from "../../shared/contract/records";
import { Hint } from "../../shared/kit/fields";
import { normaliseName, pleadedDate } from "./names";
import type { ReadingViewState } from "./readingState";
import { useElapsedSeconds, type Playback } from "./useReadingPlayback";
import "./readin.css";

const prefersReducedMotion = () =>
  typeof window.matchMedia === "function" &&
  window.matchMedia("(prefers-reduced-motion: reduce)").matches;

/** The element under `root` whose data attribute `name` equals `value` (no selector escaping needed). */
function byData(
  root: HTMLElement | null,
  name: string,
  value: string,
): HTMLElement | null {
  if (!root) return null;
  for (const el of root.querySelectorAll<HTMLElement>(`[data-${name}]`))
    if (el.dataset[name] === value) return el;
  return null;
}

/** Minutes, ":" and two-digit seconds. */
export function clockText(ms: number): string {
  const seconds = Math.max(0, Math.floor(ms / 1000));
  return `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, "0")}`;
}

// Its own component, so the clock's tick redraws one span and not the reading.
function ReadingClock({ playback }: { playback: Playback }) {
  const seconds = useElapsedSeconds(playback);
  return <span className="num muted">{clockText(seconds * 1000)}</span>;
}

export function NeedsReview() {
  return (
    <span className="pill violet needs-review">
      <Sparkles aria-hidden="true" />
      Needs review
    </span>
  );
}

function Section({
  title,
  count,
  tags,
  children,
}: {
  title: string;
  count: ReactNode;
  tags?: ReactNode;
  children?: ReactNode;
}) {
  return (
    <section className="board-section" aria-label={title}>
      <h3>
        {title} <span className="muted">{count}</span> {tags}
      </h3>
      {children}
    </section>
  );
}

// Each column renders again only when what it shows changes: most ticks move the clock or the
// meter alone, and a render of a long pleading with its board would make the next tick late.
const Paragraphs = memo(function Paragraphs({
  paragraphs,
  focus,
  flash,
}: Pick<ReadingViewState, "paragraphs" | "focus" | "flash">) {
  const view = { paragraphs, focus, flash };
  const column = useRef<HTMLDivElement>(null);
  const focusIndex =
    view.focus === null
      ? -1
      : view.paragraphs.findIndex((p) => p.n === view.focus);

  useEffect(() => {
    const box = column.current;
    const target = view.focus === null ? null : byData(box, "n", view.focus);
    if (!box || !target || typeof box.scrollTo !== "function") return;
    // The paragraph being read stands a third of the way down, where the eye rests.
    const top = target.offsetTop - box.offsetTop - box.clientHeight * 0.32;
    box.scrollTo({
      top: Math.max(0, top),
      behavior: prefersReducedMotion() ? "auto" : "smooth",
    });
  }, [view.focus]);

  return (
    // Focusable so that the keyboard can scroll the text as well as the sweep does.
    <div
      className="reading-text selectable"
      ref={column}
      tabIndex={0}
      role="region"
      aria-label="Pleading text"
    >
      {view.paragraphs.map((p, i) => {
        const state =
          p.n === view.flash
            ? "flash"
            : p.n === view.focus
              ? "now"
              : i < focusIndex
                ? "read"
                : undefined;
        return (
          <p key={p.n} data-n={p.n} className={state}>
            <span className="reading-n">{p.n}.</span> {p.text}
          </p>
        );
      })}
    </div>
  );
});

type BoardProps = Pick<
  ReadingViewState,
  "claims" | "cast" | "money" | "dates" | "allegations" | "latest"
>;

const Board = memo(function Board(view: BoardProps) {
  const board = useRef<HTMLDivElement>(null);
  useLayoutEffect(() => {
    if (!view.latest) return;
    const entry = byData(board.current, "key", view.latest);
    entry?.scrollIntoView?.({ block: "nearest" });
  }, [view.latest]);

  const elements = view.claims.reduce((n, c) => n + c.elements.length, 0);
  return (
    <div
      className="reading-board"
      ref={board}
      tabIndex={0}
      role="region"
      aria-label="Findings"
    >
      <Section
        title="Claims"
        count={
          <>
            {view.claims.length}
            {elements > 0 ? ` · ${elements} elements` : ""}
          </>
        }
        tags={view.claims.some((c) => c.ai !== null) ? <NeedsReview /> : null}
      >
        {view.claims.map((claim) => (
          <div
            key={claim.key}
            className="board-entry"
            data-key={`c:${claim.key}`}
          >
            <div className="board-claim">
              <strong>Count {claim.number}</strong> {claim.title}{" "}
              {claim.pending ? (
                <span className="pill slate">Heading</span>
              ) : null}
            </div>
            {claim.against ? (
              <div className="muted">Against {claim.against.join(", ")}</div>
            ) : null}
            {claim.elements.map((el) => (
              <div
                key={el.title}
                className="board-element"
                data-key={`e:${claim.ai}:${el.title}`}
              >
                <span>{el.title}</span>{" "}
                {el.paragraphs.length > 0 ? (
                  <span className="mono">
                    {el.paragraphs
                      .slice(0, 3)
                      .map((n) => `¶${n}`)
                      .join(" ")}
                  </span>
                ) : (
                  <span className="pill red">No ¶</span>
                )}
              </div>
            ))}
          </div>
        ))}
      </Section>
      <Section
        title="Parties and People"
        count={view.cast.length}
        tags={view.cast.length > 0 ? <NeedsReview /> : null}
      >
        {view.cast.map((person) => (
          <div
            key={person.name}
            className="board-entry board-person"
            data-key={`w:${normaliseName(person.name)}`}
          >
            {person.org ? (
              <Building2 aria-label="Organisation" />
            ) : (
              <User aria-label="Person" />
            )}
            <span>{person.name}</span>
            <span className="muted">{person.role}</span>
          </div>
        ))}
      </Section>
      <Section
        title="Sums"
        count={view.money.length}
        tags={<span className="pill slate">By rule</span>}
      >
        {view.money.map((m, i) => (
          <div key={i} className="board-entry" data-key={`m:${i}`}>
            <span className="mono">{m.amount}</span>{" "}
            <span className="muted">¶{m.paragraph}</span>
          </div>
        ))}
      </Section>
      <Section
        title="Dates"
        count={view.dates.length}
        tags={
          <>
            {view.dates.length > 0 ? <NeedsReview /> : null}
            <Hint text="Dates exactly as the pleading states them. Brivel OZT does not calculate deadlines." />
          </>
        }
      >
        {view.dates.map((d) => (
          <div
            key={`${d.title}-${d.display}`}
            className="board-entry"
            data-key={`d:${d.title}`}
          >
            <span className="mono">{pleadedDate(d.iso, d.display)}</span>{" "}
            <span>{d.title}</span>
            {d.paragraph ? (
              <span className="muted"> ¶{d.paragraph}</span>
            ) : null}
          </div>
        ))}
      </Section>
      <Section
        title="Allegations"
        count={view.allegations}
        tags={view.allegations > 0 ? <NeedsReview /> : null}
      />
    </div>
  );
});

/** The animated reading: the pleading's text on the left, the board of findings on the right. */
export function ReadingView({
  playback,
  fields,
  title,
}: {
  playback: Playback;
  fields: CaptionFields | null;
  title: string;
}) {
  const { view, error } = playback;
  const percent = Math.round(view.progress * 100);
  const party = fields && (fields.plaintiffs || fields.defendants);
  return (
    <div className="reading">
      <div className="reading-status" role="status">
        {error !== null ? (
          <AlertCircle className="reading-error" aria-hidden="true" />
        ) : playback.done ? null : (
          <span className="spin" aria-hidden="true" />
        )}
        <span className="reading-status-text">
          {error !== null ? "The reading stopped" : view.status}
        </span>
        <div
          className="reading-meter"
          role="progressbar"
          aria-label="Reading progress"
          aria-valuemin={0}
          aria-valuemax={100}
          aria-valuenow={percent}
        >
          <div style={{ width: `${percent}%` }} />
        </div>
        <span className="num">{percent}%</span>
        <ReadingClock playback={playback} />
      </div>
      {error !== null ? (
        <div className="empty reading-failed">
          <AlertCircle aria-hidden="true" />
          <p>{error}</p>
        </div>
      ) : (
        <div className="reading-columns">
          <div className="reading-pleading">
            {fields || title ? (
              <div className="reading-caption selectable">
                {fields?.court ? <div>{fields.court}</div> : null}
                {fields?.caseNumber ? (
                  <div className="mono">{fields.caseNumber}</div>
                ) : null}
                {party ? (
                  <div className="reading-parties">
                    <div>{fields.plaintiffs}</div>
                    <div>v.</div>
                    <div>{fields.defendants}</div>
                  </div>
                ) : null}
                {title ? <strong>{title}</strong> : null}
              </div>
            ) : null}
            {view.paragraphs.length === 0 ? (
              <div className="empty">
                <span className="spin" aria-hidden="true" />
                <p>{view.status}</p>
              </div>
            ) : (
              <Paragraphs
                paragraphs={view.paragraphs}
                focus={view.focus}
                flash={view.flash}
              />
            )}
          </div>
          <Board
            claims={view.claims}
            cast={view.cast}
            money={view.money}
            dates={view.dates}
            allegations={view.allegations}
            latest={view.latest}
          />
        </div>
      )}
    </div>
  );
}
