import { AlertTriangle, CheckCircle2, OctagonAlert } from "lucide-react";
import { z } from "../../shared/contract/zod";
import type { CaptionFields } from "../../shared/contract/records";
import { Hint } from "../../shared/kit/fields";
import { NeedsReview } from "../../features/readin/ReadingView";
import { tookText } from "./newCase";

const text = z.coerce.string();
export const LookSchema = z.looseObject({
  claims: z
    .array(
      z.looseObject({
        number: z.number(),
        title: z.string(),
        against: z.array(z.string()).nullable().catch(null),
        elements: z
          .array(
            z.object({
              title: z.string(),
              paragraphs: z.array(text).catch([]),
            }),
          )
          .catch([]),
      }),
    )
    .catch([]),
  stats: z
    .looseObject({
      claims: z.number(),
      elements: z.number(),
      people: z.number(),
      dates: z.number(),
      allegations: z.number(),
      paragraphs: z.number(),
    })
    .catch({
      claims: 0,
      elements: 0,
      people: 0,
      dates: 0,
      allegations: 0,
      paragraphs: 0,
    }),
  sought: z
    .object({ amount: z.string(), paragraph: text })
    .nullable()
    .catch(null),
  money: z.array(z.object({ amount: z.string(), paragraph: text })).catch([]),
  look: z
    .array(
      z.object({
        tone: z.string(),
        where: z.string(),
        title: z.string(),
        detail: z.string().catch(""),
      }),
    )
    .catch([]),
});
export type Look = z.infer<typeof LookSchema>;

/** The reading's summary of the new case, or null when the result holds none. */
export function readLook(payload: unknown): Look | null {
  const parsed = LookSchema.safeParse(
    (payload as { look?: unknown } | null)?.look,
  );
  return parsed.success ? parsed.data : null;
}

interface RevealProps {
  look: Look;
  fields: CaptionFields;
  side: "PLAINTIFF" | "DEFENDANT";
  took: number;
}

/** What the new case must prove, where the pleading is thin and what it claims in money. */
export function CaseReveal({ look, fields, side, took }: RevealProps) {
  const s = look.stats;
  const plaintiff = side === "PLAINTIFF";
  const figures: [string | number, string][] = [
    [s.claims, s.claims === 1 ? "Claim" : "Claims"],
    [s.elements, "Elements"],
    [s.people, "People and Companies"],
    [s.dates, "Dates"],
    [s.allegations, "Allegations"],
    look.sought
      ? [look.sought.amount, `Sought · ¶${look.sought.paragraph}`]
      : [s.paragraphs, "Paragraphs"],
  ];
  return (
    <div className="reveal selectable">
      <div className="reveal-head">
        <h2>{fields.name}</h2>
        <div className="muted">
          {[fields.caseNumber, fields.court]
            .filter((p) => p.trim() !== "")
            .join(" · ")}
        </div>
        <span className="pill slate">Read in {tookText(took)}</span>
      </div>
      <div className="reveal-figures">
        {figures.map(([value, label]) => (
          <div key={label} className="reveal-figure">
            <strong className="num">{value}</strong>
            <span className="muted">{label}</span>
          </div>
        ))}
      </div>
      <div className="reveal-panels">
        <section
          className="reveal-panel"
          aria-label={
            plaintiff ? "What You Must Prove" : "What They Must Prove"
          }
        >
          <h3>
            {plaintiff ? "What You Must Prove" : "What They Must Prove"}{" "}
            <NeedsReview />
            <Hint text="Each claim's elements as the reading found them, with the paragraphs that plead them. Backed by evidence: 0 until documents are added and read." />
          </h3>
          {look.claims.length === 0 ? (
            <p className="muted">No claims found</p>
          ) : null}
          {look.claims.map((claim) => {
            const pleaded = claim.elements.filter(
              (e) => e.paragraphs.length > 0,
            ).length;
            const all = claim.elements.length;
            return (
              <div
                key={`${claim.number}-${claim.title}`}
                className="reveal-claim"
              >
                <div>
                  <strong>Count {claim.number}</strong> {claim.title}
                </div>
                <div className="muted">
                  Pleaded {pleaded}/{all} · Evidence 0
                </div>
                <div className="reveal-bar" aria-hidden="true">
                  <div
                    style={{ width: all > 0 ? `${(pleaded / all) * 100}%` : 0 }}
                  />
                </div>
                {claim.against && claim.against.length > 0 ? (
                  <div className="muted">
                    Against {claim.against.join(", ")}
                  </div>
                ) : null}
              </div>
            );
          })}
        </section>
        <section
          className="reveal-panel"
          aria-label={plaintiff ? "Gaps in the Pleading" : "Where It’s Thin"}
        >
          <h3>
            {plaintiff ? "Gaps in the Pleading" : "Where It’s Thin"}{" "}
            <span className="pill slate">By rule</span>
            <Hint text="Found by rule from the pleading's own text: elements no paragraph pleads, allegations on information and belief, damages elements with no figure. Whether any of it matters is for the attorney." />
          </h3>
          {look.look.length === 0 ? (
            <p className="reveal-point">
              <CheckCircle2 className="tone-green" aria-hidden="true" /> Nothing
              flagged
            </p>
          ) : null}
          {look.look.map((point, i) => (
            <div key={i} className="reveal-point">
              {point.tone === "red" ? (
                <OctagonAlert className="tone-red" aria-label="Serious" />
              ) : (
                <AlertTriangle
                  className="tone-amber"
                  aria-label="Worth a look"
                />
              )}
              <span>
                {point.title}{" "}
                {point.detail ? <Hint text={point.detail} /> : null}
              </span>
              <span className="muted">{point.where}</span>
            </div>
          ))}
        </section>
        <section className="reveal-panel" aria-label="Sums">
          <h3>
            Sums <span className="pill slate">By rule</span>
          </h3>
          {look.money.length === 0 ? (
            <p className="muted">None stated</p>
          ) : null}
          {look.money.map((m, i) => (
            <div
              key={i}
              className={
                look.sought && m.paragraph === look.sought.paragraph
                  ? "reveal-sum sought"
                  : "reveal-sum"
              }
            >
              <span className="mono">{m.amount}</span>{" "}
              <span className="muted">¶{m.paragraph}</span>
            </div>
          ))}
        </section>
      </div>
    </div>
  );
}
