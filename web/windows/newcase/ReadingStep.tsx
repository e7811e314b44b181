import { ReadingView } from "../../features/readin/ReadingView";
import { StepFoot, type StepView } from "./StepFrame";
import type { NewCaseFlow } from "./useNewCaseFlow";

/** The pleading read out as it is read; after a failure, the case made so far or the way back. */
export function readingStep(flow: NewCaseFlow): StepView {
  const { state, playback } = flow;
  const { sample, opening } = state;
  const failed = playback.error !== null;
  return {
    foot: (
      <StepFoot
        lead={
          failed ? null : sample ? (
            <span className="pill slate">Sample</span>
          ) : (
            <span className="muted">{state.fields.name}</span>
          )
        }
        back={
          failed && !state.created
            ? {
                label: "Back",
                onClick: () => flow.dispatch({ type: "stepped", step: "side" }),
              }
            : undefined
        }
        next={
          !failed
            ? { label: "Continue", disabled: true }
            : state.created
              ? {
                  label: opening ? "Opening…" : "Open Case",
                  disabled: opening,
                  onClick: () => void flow.openCreatedCase(),
                }
              : undefined
        }
      />
    ),
    body: (
      <ReadingView
        playback={playback}
        fields={state.fields}
        title={state.reading?.title ?? ""}
      />
    ),
  };
}
