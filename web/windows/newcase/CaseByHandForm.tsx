import { useEffect, useRef, useState } from "react";
import type { Firm, Matter } from "../../shared/contract/records";
import {
  DateInput,
  Field,
  FormGrid,
  Select,
  TextInput,
} from "../../shared/kit/fields";
import { focusFirstField } from "../../shared/kit/focus";
import { errorText } from "../../shared/frame/toasts";
import {
  createMatter,
  handBody,
  isValidPrefix,
  practiceLabel,
  prefixInForce,
} from "./newCase";

interface Props {
  firm: Firm;
  /** Opens the created case; answers the failure's text, or null once it opened. */
  onOpened: (matter: Matter) => Promise<string | null>;
  onBack: () => void;
}

/** A case filled in by hand, for a firm without the litigation module or a user who prefers it. */
export function CaseByHandForm({ firm, onOpened, onBack }: Props) {
  const areas =
    firm.practiceAreas.length > 0 ? firm.practiceAreas : ["LITIGATION"];
  const [form, setForm] = useState({
    practiceArea: areas[0]!,
    name: "",
    client: "",
    caption: "",
    court: "",
    caseNumber: "",
    prefix: "",
    filedAt: "",
  });
  const [busy, setBusy] = useState(false);
  const [problem, setProblem] = useState<string | null>(null);
  // A case created whose window then failed to open: another try opens it, never a second case.
  const [made, setMade] = useState<Matter | null>(null);
  const formRef = useRef<HTMLFormElement>(null);
  useEffect(() => {
    if (formRef.current) focusFirstField(formRef.current);
  }, []);
  const set = (key: keyof typeof form) => (value: string) =>
    setForm((f) => ({ ...f, [key]: value }));
  const prefix = prefixInForce(form.prefix, form.client);
  const ready =
    form.name.trim() !== "" &&
    form.client.trim() !== "" &&
    isValidPrefix(prefix) &&
    !busy;

  const submit = async () => {
    if (!ready) return;
    setBusy(true);
    setProblem(null);
    try {
      const matter = made ?? (await createMatter(firm.id, handBody(form)));
      setMade(matter);
      setProblem(await onOpened(matter));
    } catch (failure) {
      setProblem(errorText(failure, "The case couldn’t be opened."));
    }
    setBusy(false);
  };

  return (
    <form
      ref={formRef}
      className="newcase-form"
      onSubmit={(event) => {
        event.preventDefault();
        void submit();
      }}
    >
      <div className="newcase-content">
        <h1>Case Details</h1>
        <FormGrid>
          {areas.length > 1 ? (
            <Field label="Practice Area">
              <Select
                value={form.practiceArea}
                onChange={set("practiceArea")}
                options={areas.map((a) => ({
                  value: a,
                  label: practiceLabel(a),
                }))}
              />
            </Field>
          ) : null}
          <Field label="Case Name" wide>
            <TextInput
              value={form.name}
              onChange={set("name")}
              placeholder="Marlowe Orchards v. Fenwick Cold Storage"
            />
          </Field>
          <Field label="Client" hint="Who the firm acts for in this case." wide>
            <TextInput
              value={form.client}
              onChange={set("client")}
              placeholder="Marlowe Orchards, LLC"
            />
          </Field>
          <Field label="Caption" wide>
            <TextInput value={form.caption} onChange={set("caption")} />
          </Field>
          <Field label="Court">
            <TextInput value={form.court} onChange={set("court")} />
          </Field>
          <Field label="Case Number">
            <TextInput
              value={form.caseNumber}
              onChange={set("caseNumber")}
              mono
            />
          </Field>
          <Field
            label="Evidence Prefix"
            hint="Every document in the case is cited with this prefix, a hyphen and a six-digit number. 2 to 12 letters, digits or hyphens. Left blank, it is taken from the client's name."
          >
            <TextInput
              value={form.prefix}
              onChange={(value) => set("prefix")(value.toUpperCase())}
              placeholder={
                form.client.trim() !== ""
                  ? prefixInForce("", form.client)
                  : "MARLOWE"
              }
              mono
            />
          </Field>
          <Field label="Filed">
            <DateInput value={form.filedAt} onChange={set("filedAt")} />
          </Field>
        </FormGrid>
      </div>
      <div className="newcase-foot">
        {problem ? <span className="newcase-problem">{problem}</span> : null}
        <span className="spacer" />
        <button
          type="button"
          className="btn quiet"
          disabled={busy}
          onClick={onBack}
        >
          Back
        </button>
        <button type="submit" className="btn" disabled={!ready}>
          {busy ? "Opening…" : "Open Case"}
        </button>
      </div>
    </form>
  );
}
