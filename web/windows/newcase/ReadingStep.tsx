import { ReadingView } from "../../features/readin/ReadingView";
import type { StepView } from "./StepFrame";
import type { NewCaseFlow } from "./useNewCaseFlow";

/** The pleading read out as it is read; after a failure, the case made so far or the way back. */
export function readingStep(flow: NewCaseFlow): StepView {
  const { state, playback } = flow;
  const { sample, opening } = state;
  const failed = playback.error !== null;
  return {
    foot: (
      <>
        {failed ? null : sample ? (
          <span className="pill slate">Sample</span>
        ) : (
          <span className="muted">{state.fields.name}</span>
        )}
        <span className="spacer" />
        {failed ? (
          state.created ? (
            <button
              type="button"
              className="btn"
              disabled={opening}
              onClick={() => void flow.openCreatedCase()}
            >
              {opening ? "Opening…" : "Open Case"}
            </button>
          ) : (
            <button
              type="button"
              className="btn secondary"
              onClick={() => flow.dispatch({ type: "stepped", step: "side" })}
            >
              Back
            </button>
          )
        ) : (
          <button type="button" className="btn" disabled>
            Continue
          </button>
        )}
      </>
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
