import type { Side } from "./flow";
import { ProblemLine, StepFoot, type StepView } from "./StepFrame";
import type { NewCaseFlow } from "./useNewCaseFlow";

/** The side the firm acts for, which sets the case's proof board. */
export function sideStep(flow: NewCaseFlow): StepView {
  const { state, dispatch } = flow;
  const { fields, side, opening } = state;
  const choices: {
    value: Side;
    label: string;
    names: string;
    proof: string;
  }[] = [
    {
      value: "PLAINTIFF",
      label: "Plaintiff",
      names: fields.plaintiffs,
      proof: "What you must prove",
    },
    {
      value: "DEFENDANT",
      label: "Defendant",
      names: fields.defendants,
      proof: "What they must prove",
    },
  ];
  return {
    foot: (
      <StepFoot
        back={{
          label: "Back",
          disabled: opening,
          onClick: () => dispatch({ type: "stepped", step: "details" }),
        }}
        next={{
          label: opening ? "Opening…" : "Read the Pleading",
          disabled: !side || opening,
          onClick: () => void flow.readThePleading(),
        }}
      />
    ),
    body: (
      <div className="newcase-content">
        <h1>Which Side Does the Firm Act For?</h1>
        <p className="muted">
          The client is the side the firm acts for. The case's proof board is
          set from it.
        </p>
        <div className="newcase-sides" role="radiogroup" aria-label="Side">
          {choices.map((c) => (
            <label
              key={c.value}
              className={side === c.value ? "newcase-side on" : "newcase-side"}
            >
              <input
                type="radio"
                name="side"
                checked={side === c.value}
                onChange={() => dispatch({ type: "sideChosen", side: c.value })}
              />
              <strong>{c.label}</strong>
              <span>{c.names}</span>
              <span className="muted">{c.proof}</span>
            </label>
          ))}
        </div>
        <ProblemLine problem={state.problem} />
      </div>
    ),
  };
}
