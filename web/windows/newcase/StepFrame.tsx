import {
  Check,
  FileText,
  Gavel,
  ListChecks,
  Scale,
  Sparkles,
} from "lucide-react";
import { useEffect, useRef, type ReactNode } from "react";
import { Notices } from "../../shared/frame/Notices";
import { focusFirstField } from "../../shared/kit/focus";
import { isMac } from "../../shared/frame/platform";
import { newCaseSteps, type NewCaseStep } from "./newCase";

const stepIcons = {
  pleading: FileText,
  details: ListChecks,
  side: Scale,
  reading: Sparkles,
  reveal: Gavel,
};

function StepStrip({ step, sample }: { step: NewCaseStep; sample: boolean }) {
  const at =
    step === "form" ? 1 : newCaseSteps.findIndex((s) => s.key === step);
  return (
    <ol className="newcase-steps" aria-label="Steps">
      {newCaseSteps.map((s, i) => {
        const Icon = stepIcons[s.key];
        const state =
          i === at ? "on" : i < at ? "done" : step === "form" ? "off" : "";
        return (
          <li
            key={s.key}
            className={state}
            aria-current={i === at ? "step" : undefined}
          >
            {state === "done" ? (
              <Check aria-hidden="true" />
            ) : (
              <Icon aria-hidden="true" />
            )}
            {s.label}
          </li>
        );
      })}
      {sample ? <li className="pill slate">Sample</li> : null}
    </ol>
  );
}

/** What a step shows: its body, and its footer's contents. */
export interface StepView {
  body: ReactNode;
  foot: ReactNode;
}

/** The window around every step: title, the strip of steps, the step's body and its footer. */
export function StepFrame({
  step,
  sample,
  children,
  foot,
}: {
  step: NewCaseStep;
  sample: boolean;
  children: ReactNode;
  /** The footer's contents; none, no footer. */
  foot?: ReactNode;
}) {
  // The window's first step takes the keyboard once it shows something to work with; later
  // steps keep it on the footer button that moved on.
  const body = useRef<HTMLElement>(null);
  const started = useRef(false);
  useEffect(() => {
    if (started.current || !body.current) return;
    if (body.current.querySelector("input, select, textarea, button")) {
      started.current = true;
      focusFirstField(body.current);
    }
  });
  return (
    <div className="window newcase">
      <div
        className={
          isMac ? "titlebar newcase-title mac" : "titlebar newcase-title"
        }
        data-drag="true"
      >
        <span>New Case</span>
      </div>
      <StepStrip step={step} sample={sample} />
      {/* The summary holds nothing to tab to, so the keyboard scrolls it from the body itself. */}
      <main
        ref={body}
        className="newcase-body"
        tabIndex={step === "reveal" ? 0 : undefined}
      >
        {children}
      </main>
      {foot ? <div className="newcase-foot">{foot}</div> : null}
      <Notices />
    </div>
  );
}

interface FootButton {
  label: string;
  onClick?: () => void;
  disabled?: boolean;
}

function FootButtonView({
  button,
  className,
}: {
  button: FootButton;
  className: string;
}) {
  return (
    <button
      type="button"
      className={className}
      disabled={button.disabled}
      onClick={button.onClick}
    >
      {button.label}
    </button>
  );
}

/**
 * A step's footer: what it says at the left, then the way back and the way on. Every step fills
 * the same places, so a button pressed to move on is the one that holds the focus after.
 */
export function StepFoot({
  lead,
  back,
  next,
}: {
  lead?: ReactNode;
  back?: FootButton;
  next?: FootButton;
}) {
  return (
    <>
      {lead}
      <span className="spacer" />
      {back && <FootButtonView button={back} className="btn quiet" />}
      {next && <FootButtonView button={next} className="btn" />}
    </>
  );
}

/** The step's problem, read out as it appears. */
export function ProblemLine({ problem }: { problem: string | null }) {
  return problem ? (
    <p className="newcase-problem" role="alert">
      {problem}
    </p>
  ) : null;
}
