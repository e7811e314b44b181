import type { Firm } from "../../shared/contract/records";
import { CaseByHandForm } from "./CaseByHandForm";
import { detailsStep } from "./DetailsStep";
import { pleadingStep } from "./PleadingStep";
import { readingStep } from "./ReadingStep";
import { revealStep } from "./RevealStep";
import { sideStep } from "./SideStep";
import { StepFoot, StepFrame, type StepView } from "./StepFrame";
import { closeThisWindow } from "./useNewCaseChrome";
import { useNewCaseFlow, type NewCaseFlow } from "./useNewCaseFlow";
import "../../features/readin/readin.css";
import "./newcase.css";

/** Opens a case for a firm: from a pleading the service reads, or filled in by hand. */
export function NewCaseWindow() {
  const flow = useNewCaseFlow();
  const { firms, firm, state } = flow;
  // One frame for every step, so moving between steps keeps the footer's buttons and the focus.
  if (firms.isPending) {
    return (
      <StepFrame step="pleading" sample={false} foot={null}>
        <div className="empty">
          <span className="spin" aria-label="Loading" />
        </div>
      </StepFrame>
    );
  }
  if (!firm) {
    return (
      <StepFrame
        step="pleading"
        sample={false}
        foot={<StepFoot next={{ label: "Close", onClick: closeThisWindow }} />}
      >
        <div className="empty">
          <h1>
            {firms.isError ? "Can’t reach Brivel OZT" : "You can’t open cases"}
          </h1>
          {firms.isError ? null : (
            <p className="muted">
              Opening a case needs an owner, administrator or lead attorney of a
              firm. Ask your firm's administrator.
            </p>
          )}
        </div>
      </StepFrame>
    );
  }
  const view = stepView(flow, firm);
  return (
    <StepFrame
      step={state.step}
      sample={state.step === "form" ? false : state.sample}
      foot={view.foot}
    >
      {view.body}
    </StepFrame>
  );
}

function stepView(flow: NewCaseFlow, firm: Firm): StepView {
  switch (flow.state.step) {
    case "form":
      return {
        foot: null,
        body: (
          <CaseByHandForm
            firm={firm}
            onOpened={(m) => flow.openCreatedCase(m)}
            onBack={() => flow.dispatch({ type: "stepped", step: "pleading" })}
          />
        ),
      };
    case "pleading":
      return pleadingStep(flow, firm);
    case "details":
      return detailsStep(flow);
    case "side":
      return sideStep(flow);
    case "reading":
      return readingStep(flow);
    case "reveal":
      return revealStep(flow);
  }
}
