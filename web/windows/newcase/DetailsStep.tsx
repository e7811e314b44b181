import { FileText } from "lucide-react";
import type { CaptionFields } from "../../shared/contract/records";
import { Checkbox, Field, FormGrid, TextInput } from "../../shared/kit/fields";
import { fileNameOf } from "../../features/readin/pickPleading";
import { detailsReady } from "./flow";
import { ProblemLine, StepFoot, type StepView } from "./StepFrame";
import type { NewCaseFlow } from "./useNewCaseFlow";

/** The caption as read from the pleading, to check and correct before going on. */
export function detailsStep(flow: NewCaseFlow): StepView {
  const { state, dispatch } = flow;
  const { fields, reading, sample, problem } = state;
  const set = (key: keyof CaptionFields) => (value: string) =>
    dispatch({ type: "fieldChanged", fields: { [key]: value } });
  return {
    foot: (
      <StepFoot
        back={{ label: "Back", onClick: flow.startOver }}
        next={{
          label: "Continue",
          disabled: !detailsReady(state),
          onClick: () => dispatch({ type: "stepped", step: "side" }),
        }}
      />
    ),
    body: (
      <div className="newcase-content">
        <h1>Case Details</h1>
        <div className="newcase-file">
          <FileText aria-hidden="true" />
          <strong>
            {sample ? "Sample complaint.pdf" : fileNameOf(state.file ?? "")}
          </strong>
          {state.readingCaption ? (
            <span className="pill slate">
              <span className="spin" aria-hidden="true" /> Reading the caption
            </span>
          ) : null}
          {reading?.title ? (
            <span className="pill slate">{reading.title}</span>
          ) : null}
          {reading ? (
            <span className="pill slate">
              {reading.scanned ? "Scan" : `${reading.paragraphs} paragraphs`}
            </span>
          ) : null}
          {reading && !reading.scanned && reading.counts > 0 ? (
            <span className="pill slate">
              {reading.counts === 1 ? "1 count" : `${reading.counts} counts`}
            </span>
          ) : null}
          {sample ? <span className="pill slate">Sample</span> : null}
        </div>
        {problem ? (
          <ProblemLine problem={problem} />
        ) : (
          <FormGrid>
            <Field label="Court" wide>
              <TextInput value={fields.court} onChange={set("court")} />
            </Field>
            <Field label="Case Number">
              <TextInput
                value={fields.caseNumber}
                onChange={set("caseNumber")}
                mono
              />
            </Field>
            <Field label="Judge">
              <TextInput value={fields.judge} onChange={set("judge")} />
            </Field>
            <Field
              label="Plaintiffs"
              hint="Separate several with semicolons."
              wide
            >
              <TextInput
                value={fields.plaintiffs}
                onChange={set("plaintiffs")}
              />
            </Field>
            <Field
              label="Defendants"
              hint="Separate several with semicolons."
              wide
            >
              <TextInput
                value={fields.defendants}
                onChange={set("defendants")}
              />
            </Field>
            <Field label="Case Name" wide>
              <TextInput value={fields.name} onChange={set("name")} />
            </Field>
            <Checkbox
              checked={fields.juryDemand}
              onChange={(on) =>
                dispatch({ type: "fieldChanged", fields: { juryDemand: on } })
              }
              label="Jury Demand"
            />
          </FormGrid>
        )}
      </div>
    ),
  };
}
