import { Upload } from "lucide-react";
import type { Firm } from "../../shared/contract/records";
import { Field, FormGrid, Select } from "../../shared/kit/fields";
import { ProblemLine, StepFoot, type StepView } from "./StepFrame";
import { closeThisWindow } from "./useNewCaseChrome";
import type { NewCaseFlow } from "./useNewCaseFlow";

/** The first step: the firm, and a pleading dropped or chosen, the sample, or the form by hand. */
export function pleadingStep(flow: NewCaseFlow, firm: Firm): StepView {
  const { state, openable, dispatch } = flow;
  const chooseFile = () => void flow.chooseFile();
  const byHand = (
    <button
      type="button"
      className="btn secondary"
      onClick={() => dispatch({ type: "handFormChosen" })}
    >
      Fill In by Hand
    </button>
  );
  return {
    foot: (
      <StepFoot
        back={{ label: "Cancel", onClick: closeThisWindow }}
        next={{ label: "Continue", disabled: true }}
      />
    ),
    body: (
      <div className="newcase-content">
        <h1>Open a Case from a Pleading </h1>
        <p className="muted">
          A complaint, petition, counterclaim or amended pleading: PDF, Word or
          a scan. Brivel OZT reads the caption, every claim and what each must
          prove, every person, date and sum, each tied to its paragraph.
        </p>
        {openable.length > 1 ? (
          <FormGrid>
            <Field label="Firm">
              <Select
                value={firm.id}
                onChange={flow.setFirmId}
                options={openable.map((f) => ({ value: f.id, label: f.name }))}
              />
            </Field>
          </FormGrid>
        ) : null}
        {firm.litigation ? (
          <>
            <div
              className={
                flow.dragging ? "newcase-drop dragging" : "newcase-drop"
              }
              onDoubleClick={chooseFile}
            >
              <Upload aria-hidden="true" />
              <strong>Drop the Pleading Here</strong>
              <span className="muted">PDF, Word or Scan</span>
              <button
                type="button"
                className="btn secondary"
                onClick={chooseFile}
              >
                Choose File…
              </button>
            </div>
            <div className="newcase-actions">
              <button
                type="button"
                className="btn secondary"
                onClick={flow.trySample}
              >
                Try the Sample Complaint
              </button>
              {byHand}
            </div>
          </>
        ) : (
          <div className="newcase-actions">
            <span className="pill slate">
              Reading a pleading needs the Litigation module
            </span>
            {byHand}
          </div>
        )}
        <ProblemLine problem={state.problem} />
      </div>
    ),
  };
}
