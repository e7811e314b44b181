import { Building2, User } from "lucide-react";
import { useEffect, useRef, useState, type ReactNode } from "react";
import { entityPattern, partyRoleText, pleadedDate } from "./names";
import type { Proposal } from "./parts";
import {
  initialChoice,
  pickCount,
  toggle,
  toggleAll,
  toPicks,
  type PickKind,
  type ReviewChoice,
} from "./picks";
import { Hint } from "../../shared/kit/fields";
import { NeedsReview } from "./ReadingView";
import type { ReadingPicks } from "../../shared/contract/records";

interface ReviewProps {
  proposal: Proposal;
  paragraphs: number;
  referenced: number;
  applying: boolean;
  onCancel: () => void;
  onApply: (picks: ReadingPicks, count: number) => void;
}

function AllBox({
  label,
  picked,
  total,
  onToggle,
}: {
  label: string;
  picked: number;
  total: number;
  onToggle: () => void;
}) {
  const box = useRef<HTMLInputElement>(null);
  useEffect(() => {
    if (box.current) box.current.indeterminate = picked > 0 && picked < total;
  }, [picked, total]);
  return (
    <input
      ref={box}
      type="checkbox"
      aria-label={`All ${label}`}
      checked={total > 0 && picked === total}
      disabled={total === 0}
      onChange={onToggle}
    />
  );
}

function PickSection<T>(props: {
  title: string;
  kind: PickKind;
  items: readonly T[];
  choice: ReviewChoice;
  setChoice: (next: ReviewChoice) => void;
  hint?: string;
  render: (item: T) => ReactNode;
  label: (item: T) => string;
}) {
  const { title, kind, items, choice, setChoice } = props;
  const picked = choice.picked[kind];
  return (
    <section className="review-section" aria-label={title}>
      <h3>
        <AllBox
          label={title}
          picked={picked.size}
          total={items.length}
          onToggle={() => setChoice(toggleAll(choice, kind, items.length))}
        />
        {title} · {picked.size} of {items.length} <NeedsReview />
        {props.hint ? <Hint text={props.hint} /> : null}
      </h3>
      {items.length === 0 ? <p className="muted">None</p> : null}
      {items.map((item, i) => (
        <label key={i} className="review-item">
          <input
            type="checkbox"
            aria-label={props.label(item)}
            checked={picked.has(i)}
            onChange={() => setChoice(toggle(choice, kind, i))}
          />
          <div>{props.render(item)}</div>
        </label>
      ))}
    </section>
  );
}

const paragraphRefs = (paragraphs: readonly string[], n: number) =>
  paragraphs
    .slice(0, n)
    .map((p) => `¶${p}`)
    .join(" ");

/** The findings of a reading as check boxes, everything picked at first. */
export function ReadingReview({
  proposal,
  paragraphs,
  referenced,
  applying,
  onCancel,
  onApply,
}: ReviewProps) {
  const [choice, setChoice] = useState(() =>
    initialChoice(proposal, paragraphs),
  );
  const count = pickCount(choice, referenced);
  return (
    <>
      <div className="review">
        <div className="review-col">
          <section className="review-section" aria-label="The Pleading">
            <h3>The Pleading</h3>
            <label className="review-item">
              <input
                type="checkbox"
                checked={choice.caseDetails}
                onChange={() =>
                  setChoice({ ...choice, caseDetails: !choice.caseDetails })
                }
              />
              <div>
                Case details from the caption{" "}
                <Hint text="Court, case number and judge, only where the case has none." />
              </div>
            </label>
            <label className="review-item">
              <input
                type="checkbox"
                checked={choice.pleading}
                disabled={paragraphs === 0}
                onChange={() =>
                  setChoice({ ...choice, pleading: !choice.pleading })
                }
              />
              <div>
                Filed text · {paragraphs} paragraphs{" "}
                <Hint text="Stored exactly as written. Allegations, not evidence." />
              </div>
            </label>
            {referenced > 0 ? (
              <label className="review-item">
                <input
                  type="checkbox"
                  checked={choice.referenced}
                  disabled={!choice.pleading}
                  onChange={() =>
                    setChoice({ ...choice, referenced: !choice.referenced })
                  }
                />
                <div>
                  Documents it refers to · {referenced}{" "}
                  <Hint text="Added as not yet located." />
                </div>
              </label>
            ) : null}
          </section>
          <PickSection
            title="Claims"
            kind="counts"
            items={proposal.counts}
            choice={choice}
            setChoice={setChoice}
            label={(c) => `Count ${c.number}`}
            render={(c) => (
              <>
                <strong>Count {c.number}</strong> {c.title}
                {c.against.length > 0 ? (
                  <div className="muted">Against {c.against.join(", ")}</div>
                ) : null}
                {c.elements.map((el) => (
                  <div key={el.title} className="muted">
                    {el.title}{" "}
                    {el.paragraphs.length > 0 ? (
                      paragraphRefs(el.paragraphs, 3)
                    ) : (
                      <span className="pill red">No ¶</span>
                    )}
                  </div>
                ))}
              </>
            )}
          />
          <PickSection
            title="Allegations"
            kind="facts"
            items={proposal.facts}
            choice={choice}
            setChoice={setChoice}
            hint="Each arrives as alleged, with the paragraph it came from. A pleading is not evidence."
            label={(f) => f.statement}
            render={(f) => (
              <>
                {f.statement}{" "}
                <span className="muted">{paragraphRefs(f.paragraphs, 4)}</span>
              </>
            )}
          />
        </div>
        <div className="review-col">
          <PickSection
            title="Parties"
            kind="parties"
            items={proposal.parties}
            choice={choice}
            setChoice={setChoice}
            label={(p) => p.name}
            render={(p) => (
              <span className="board-person">
                {p.kind === "ENTITY" || entityPattern.test(p.name) ? (
                  <Building2 aria-label="Organisation" />
                ) : (
                  <User aria-label="Person" />
                )}
                {p.name}{" "}
                <span className="muted">{partyRoleText(p.role, p.role)}</span>
              </span>
            )}
          />
          <PickSection
            title="People"
            kind="people"
            items={proposal.people}
            choice={choice}
            setChoice={setChoice}
            label={(p) => p.fullName}
            render={(p) => (
              <>
                {p.fullName}{" "}
                {p.role ? <span className="muted">{p.role}</span> : null}
              </>
            )}
          />
          <PickSection
            title="Dates"
            kind="dates"
            items={proposal.dates}
            choice={choice}
            setChoice={setChoice}
            hint="Added to the chronology, unconfirmed, as the pleading states them. Brivel OZT does not calculate deadlines."
            label={(d) => d.title}
            render={(d) => (
              <>
                <span className="mono">{pleadedDate(d.iso, d.display)}</span>{" "}
                {d.title}{" "}
                {d.paragraphs[0] ? (
                  <span className="muted">¶{d.paragraphs[0]}</span>
                ) : null}
              </>
            )}
          />
        </div>
      </div>
      <div className="dialog-foot">
        <span className="muted review-count">{count} selected</span>
        <button type="button" className="btn secondary" onClick={onCancel}>
          Cancel
        </button>
        <button
          type="button"
          className="btn"
          disabled={applying || count === 0}
          onClick={() => onApply(toPicks(choice, proposal, referenced), count)}
        >
          {applying ? "Adding…" : "Add to Case"}
        </button>
      </div>
    </>
  );
}
