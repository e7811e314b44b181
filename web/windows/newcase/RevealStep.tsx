import { CaseReveal } from "./CaseReveal";
import { readLook } from "./look";
import { StepFoot, type StepView } from "./StepFrame";
import type { NewCaseFlow } from "./useNewCaseFlow";
import { closeThisWindow } from "./useNewCaseChrome";

/** The case as the reading found it; the sample can be watched again. */
export function revealStep(flow: NewCaseFlow): StepView {
  const { state, playback, live } = flow;
  const { sample, problem, opening } = state;
  const look = readLook(playback.payload);
  return {
    foot: (
      <StepFoot
        lead={
          <>
            {problem ? (
              <span className="newcase-problem">{problem}</span>
            ) : null}
            {sample && live ? (
              <span className="muted">
                The sample isn’t saved to your firm.
              </span>
            ) : null}
          </>
        }
        back={
          sample
            ? { label: "Watch Again", onClick: flow.playSample }
            : undefined
        }
        next={
          sample && live
            ? { label: "Done", onClick: closeThisWindow }
            : {
                label: opening ? "Opening…" : "Open Case",
                disabled: opening,
                onClick: () => void flow.openCreatedCase(),
              }
        }
      />
    ),
    body: look ? (
      <CaseReveal
        look={look}
        fields={state.fields}
        side={state.side ?? "PLAINTIFF"}
        took={playback.took ?? 0}
      />
    ) : (
      <div className="empty">The reading sent no summary.</div>
    ),
  };
}
