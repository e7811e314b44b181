import { CaseReveal, readLook } from "./CaseReveal";
import type { StepView } from "./StepFrame";
import type { NewCaseFlow } from "./useNewCaseFlow";
import { closeThisWindow } from "./useNewCaseFlow";

/** The case as the reading found it; the sample can be watched again. */
export function revealStep(flow: NewCaseFlow): StepView {
  const { state, playback, live } = flow;
  const { sample, problem, opening } = state;
  const look = readLook(playback.payload);
  return {
    foot: (
      <>
        {problem ? <span className="newcase-problem">{problem}</span> : null}
        {sample && live ? (
          <span className="muted">The sample isn’t saved to your firm.</span>
        ) : null}
        <span className="spacer" />
        {sample ? (
          <button
            type="button"
            className="btn secondary"
            onClick={flow.playSample}
          >
            Watch Again
          </button>
        ) : null}
        {sample && live ? (
          <button type="button" className="btn" onClick={closeThisWindow}>
            Done
          </button>
        ) : (
          <button
            type="button"
            className="btn"
            disabled={opening}
            onClick={() => void flow.openCreatedCase()}
          >
            {opening ? "Opening…" : "Open Case"}
          </button>
        )}
      </>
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
