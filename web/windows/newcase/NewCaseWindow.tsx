import { useQuery } from "@tanstack/react-query";
import {
  Check,
  FileText,
  Gavel,
  ListChecks,
  Scale,
  Sparkles,
  Upload,
} from "lucide-react";
import { useEffect, useState, type ReactNode } from "react";
import { backend } from "../../shared/contract/backend";
import { inShell, shellCall } from "../../shared/contract/bridge";
import { firmsQuery } from "../../shared/contract/firms";
import type {
  CaptionFields,
  CaptionReading,
  Firm,
  Matter,
} from "../../shared/contract/records";
import { sampleComplaint } from "../../shared/contract/sample/complaint";
import { browserNav } from "../../shared/frame/browser";
import {
  Checkbox,
  Field,
  FormGrid,
  Select,
  TextInput,
} from "../../shared/kit/fields";
import { useFileDrop } from "../../shared/kit/fileDrop";
import { useMenuCommand } from "../../shared/frame/menu";
import { Notices } from "../../shared/frame/Notices";
import { isMac } from "../../shared/frame/platform";
import { setTheme } from "../../shared/frame/prefs";
import { errorText } from "../../shared/frame/toasts";
import { openCaseWindow } from "../../shared/frame/windows";
import {
  fileNameOf,
  pickPleadingFile,
} from "../../features/readin/pickPleading";
import { streamReading, uploadPleading } from "../../features/readin/reading";
import { ReadingView } from "../../features/readin/ReadingView";
import { useReadingPlayback } from "../../features/readin/useReadingPlayback";
import { CaseByHandForm } from "./CaseByHandForm";
import { CaseReveal, readLook } from "./CaseReveal";
import {
  createMatter,
  emptyCaseFields,
  newCaseSteps,
  readCaption,
  type NewCaseStep,
} from "./newCase";
import "../../features/readin/readin.css";
import "./newcase.css";

type Side = "PLAINTIFF" | "DEFENDANT";
type Reading = Pick<
  CaptionReading,
  "title" | "paragraphs" | "counts" | "scanned"
>;

// The caption reader also takes plain text and scans, which the read-in dialog does not offer.
const NEW_CASE_FILTER = {
  name: "Pleading",
  extensions: [
    "pdf",
    "docx",
    "doc",
    "txt",
    "rtf",
    "png",
    "jpg",
    "jpeg",
    "tif",
    "tiff",
    "heic",
  ],
};

const stepIcons = {
  pleading: FileText,
  details: ListChecks,
  side: Scale,
  reading: Sparkles,
  reveal: Gavel,
};

function closeThisWindow() {
  if (inShell) void shellCall("window.close").catch(() => {});
  else browserNav.assign(window.location.pathname);
}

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

function Frame({
  step,
  sample,
  children,
  foot,
}: {
  step: NewCaseStep;
  sample: boolean;
  children: ReactNode;
  foot: ReactNode;
}) {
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
        className="newcase-body"
        tabIndex={step === "reveal" ? 0 : undefined}
      >
        {children}
      </main>
      {foot}
      <Notices />
    </div>
  );
}

function Foot({ children }: { children: ReactNode }) {
  return <div className="newcase-foot">{children}</div>;
}

/** Opens a case for a firm: from a pleading the service reads, or filled in by hand. */
export function NewCaseWindow() {
  const firms = useQuery(firmsQuery());
  const openable = (firms.data ?? []).filter((f) => f.canOpenCases);
  const [firmId, setFirmId] = useState<string | null>(null);
  const firm: Firm | undefined =
    openable.find((f) => f.id === firmId) ?? openable[0];
  const [step, setStep] = useState<NewCaseStep>("pleading");
  const [sample, setSample] = useState(false);
  const [file, setFile] = useState<string | null>(null);
  const [fields, setFields] = useState<CaptionFields>(emptyCaseFields);
  const [reading, setReading] = useState<Reading | null>(null);
  const [readingCaption, setReadingCaption] = useState(false);
  const [problem, setProblem] = useState<string | null>(null);
  const [side, setSide] = useState<Side | null>(null);
  const [opening, setOpening] = useState(false);
  const [created, setCreated] = useState<Matter | null>(null);
  const playback = useReadingPlayback();
  const live = backend().can("session");

  useEffect(() => {
    document.title = "New Case";
    if (inShell)
      void shellCall("window.setTitle", { title: "New Case" }).catch(() => {});
  }, []);

  useMenuCommand((id) => {
    if (id === "file.close_tab" || id === "file.close_window")
      closeThisWindow();
    else if (id === "view.theme.system") setTheme("system");
    else if (id === "view.theme.light") setTheme("light");
    else if (id === "view.theme.dark") setTheme("dark");
  });

  const takeFile = async (path: string) => {
    if (!firm) return;
    setFile(path);
    setSample(false);
    setProblem(null);
    setReading(null);
    setFields(emptyCaseFields());
    setStep("details");
    setReadingCaption(true);
    try {
      const answer = await readCaption(firm.id, path);
      if (answer.paragraphs === 0 && answer.counts === 0 && !answer.scanned) {
        setProblem(
          "No numbered paragraphs found. Choose a complaint or petition.",
        );
      } else {
        setReading({
          title: answer.title,
          paragraphs: answer.paragraphs,
          counts: answer.counts,
          scanned: answer.scanned,
        });
        setFields({ ...emptyCaseFields(), ...answer.fields });
      }
    } catch (failure) {
      setProblem(errorText(failure, "That file couldn’t be read."));
    }
    setReadingCaption(false);
  };

  const dragging = useFileDrop(
    (paths) => void takeFile(paths[0]!),
    step === "pleading" && firm !== undefined && firm.litigation,
  );

  const chooseFile = async () => {
    if (!inShell) {
      setProblem(
        "Reading your own pleading needs the Brivel OZT app. Try the sample complaint.",
      );
      return;
    }
    const path = await pickPleadingFile(NEW_CASE_FILTER);
    if (path !== null) void takeFile(path);
  };

  const trySample = () => {
    setSample(true);
    setFile(null);
    setProblem(null);
    setReading({
      title: sampleComplaint.title,
      paragraphs: sampleComplaint.paragraphs,
      counts: sampleComplaint.counts,
      scanned: false,
    });
    setFields({ ...sampleComplaint.fields });
    setStep("details");
  };

  const startOver = () => {
    playback.reset();
    setStep("pleading");
    setSample(false);
    setFile(null);
    setSide(null);
    setFields(emptyCaseFields());
    setReading(null);
    setProblem(null);
    setCreated(null);
  };

  const readThePleading = async () => {
    if (!side || !firm) return;
    playback.reset();
    if (sample) {
      setStep("reading");
      playback.play(sampleComplaint.events);
      return;
    }
    if (!file) return;
    setOpening(true);
    setProblem(null);
    let matter: Matter;
    try {
      matter = await createMatter(firm.id, {
        from: "pleading",
        ...pleadingFields(fields),
        side,
      });
    } catch (failure) {
      setOpening(false);
      setProblem(errorText(failure, "The case couldn’t be opened."));
      return;
    }
    setOpening(false);
    setCreated(matter);
    setStep("reading");
    playback.status("Saving the pleading");
    let evidenceId: string;
    try {
      const saved = await uploadPleading(matter.id, file, (sent, total) => {
        playback.status(
          `Saving the pleading · ${total > 0 ? Math.round((sent / total) * 100) : 0}%`,
        );
      });
      evidenceId = saved.id;
    } catch (failure) {
      playback.fail(errorText(failure, "The pleading couldn’t be saved."));
      return;
    }
    playback.status("Reading the pleading");
    await streamReading(matter.id, evidenceId, "apply", playback.push);
    playback.ended();
  };

  const revealReady = step === "reading" && playback.done && playback.drained;
  useEffect(() => {
    if (!revealReady) return;
    const timer = setTimeout(() => setStep("reveal"), 900);
    return () => clearTimeout(timer);
  }, [revealReady]);

  /** Opens the case; answers the failure's text, or null once it opened. */
  const openCreatedCase = async (given?: Matter): Promise<string | null> => {
    if (!firm) return null;
    setOpening(true);
    if (sample && live && !given) {
      if (inShell) closeThisWindow();
      setOpening(false);
      return null;
    }
    try {
      const matter =
        given ??
        created ??
        (await createMatter(firm.id, {
          from: "pleading",
          ...pleadingFields(fields),
          side: side ?? "PLAINTIFF",
        }));
      await openCaseWindow(matter);
      if (inShell) closeThisWindow();
      return null;
    } catch (failure) {
      const text = errorText(failure, "The case couldn’t be opened.");
      setProblem(text);
      setOpening(false);
      return text;
    }
  };

  if (firms.isPending) {
    return (
      <Frame step="pleading" sample={false} foot={null}>
        <div className="empty">
          <span className="spin" aria-label="Loading" />
        </div>
      </Frame>
    );
  }
  if (!firm) {
    return (
      <Frame
        step="pleading"
        sample={false}
        foot={
          <Foot>
            <span className="spacer" />
            <button type="button" className="btn" onClick={closeThisWindow}>
              Close
            </button>
          </Foot>
        }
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
      </Frame>
    );
  }

  if (step === "form") {
    return (
      <Frame step="form" sample={false} foot={null}>
        <CaseByHandForm
          firm={firm}
          onOpened={(m) => openCreatedCase(m)}
          onBack={() => setStep("pleading")}
        />
      </Frame>
    );
  }

  const problemLine = problem ? (
    <p className="newcase-problem" role="alert">
      {problem}
    </p>
  ) : null;

  if (step === "pleading") {
    return (
      <Frame
        step={step}
        sample={sample}
        foot={
          <Foot>
            <span className="spacer" />
            <button
              type="button"
              className="btn secondary"
              onClick={closeThisWindow}
            >
              Cancel
            </button>
            <button type="button" className="btn" disabled>
              Continue
            </button>
          </Foot>
        }
      >
        <div className="newcase-content">
          <h1>Open a Case from a Pleading </h1>
          <p className="muted">
            A complaint, petition, counterclaim or amended pleading: PDF, Word
            or a scan. Brivel OZT reads the caption, every claim and what each
            must prove, every person, date and sum, each tied to its paragraph.
          </p>
          {openable.length > 1 ? (
            <FormGrid>
              <Field label="Firm">
                <Select
                  value={firm.id}
                  onChange={setFirmId}
                  options={openable.map((f) => ({
                    value: f.id,
                    label: f.name,
                  }))}
                />
              </Field>
            </FormGrid>
          ) : null}
          {firm.litigation ? (
            <>
              <div
                className={dragging ? "newcase-drop dragging" : "newcase-drop"}
                onDoubleClick={() => void chooseFile()}
              >
                <Upload aria-hidden="true" />
                <strong>Drop the Pleading Here</strong>
                <span className="muted">PDF, Word or Scan</span>
                <button
                  type="button"
                  className="btn secondary"
                  onClick={() => void chooseFile()}
                >
                  Choose File…
                </button>
              </div>
              <div className="newcase-actions">
                <button
                  type="button"
                  className="btn secondary"
                  onClick={trySample}
                >
                  Try the Sample Complaint
                </button>
                <button
                  type="button"
                  className="btn secondary"
                  onClick={() => (setProblem(null), setStep("form"))}
                >
                  Fill In by Hand
                </button>
              </div>
            </>
          ) : (
            <div className="newcase-actions">
              <span className="pill slate">
                Reading a pleading needs the Litigation module
              </span>
              <button
                type="button"
                className="btn secondary"
                onClick={() => (setProblem(null), setStep("form"))}
              >
                Fill In by Hand
              </button>
            </div>
          )}
          {problemLine}
        </div>
      </Frame>
    );
  }

  if (step === "details") {
    const set = (key: keyof CaptionFields) => (value: string) =>
      setFields((f) => ({ ...f, [key]: value }));
    const ready =
      !readingCaption &&
      !problem &&
      [fields.name, fields.plaintiffs, fields.defendants].every(
        (t) => t.trim() !== "",
      );
    return (
      <Frame
        step={step}
        sample={sample}
        foot={
          <Foot>
            <span className="spacer" />
            <button type="button" className="btn secondary" onClick={startOver}>
              Back
            </button>
            <button
              type="button"
              className="btn"
              disabled={!ready}
              onClick={() => setStep("side")}
            >
              Continue
            </button>
          </Foot>
        }
      >
        <div className="newcase-content">
          <h1>Case Details</h1>
          <div className="newcase-file">
            <FileText aria-hidden="true" />
            <strong>
              {sample ? "Sample complaint.pdf" : fileNameOf(file ?? "")}
            </strong>
            {readingCaption ? (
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
            problemLine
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
                onChange={(on) => setFields((f) => ({ ...f, juryDemand: on }))}
                label="Jury Demand"
              />
            </FormGrid>
          )}
        </div>
      </Frame>
    );
  }

  if (step === "side") {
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
    return (
      <Frame
        step={step}
        sample={sample}
        foot={
          <Foot>
            <span className="spacer" />
            <button
              type="button"
              className="btn secondary"
              disabled={opening}
              onClick={() => setStep("details")}
            >
              Back
            </button>
            <button
              type="button"
              className="btn"
              disabled={!side || opening}
              onClick={() => void readThePleading()}
            >
              {opening ? "Opening…" : "Read the Pleading"}
            </button>
          </Foot>
        }
      >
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
                className={
                  side === c.value ? "newcase-side on" : "newcase-side"
                }
              >
                <input
                  type="radio"
                  name="side"
                  checked={side === c.value}
                  onChange={() => setSide(c.value)}
                />
                <strong>{c.label}</strong>
                <span>{c.names}</span>
                <span className="muted">{c.proof}</span>
              </label>
            ))}
          </div>
          {problemLine}
        </div>
      </Frame>
    );
  }

  if (step === "reading") {
    const failed = playback.error !== null;
    return (
      <Frame
        step={step}
        sample={sample}
        foot={
          <Foot>
            {failed ? null : sample ? (
              <span className="pill slate">Sample</span>
            ) : (
              <span className="muted">{fields.name}</span>
            )}
            <span className="spacer" />
            {failed ? (
              created ? (
                <button
                  type="button"
                  className="btn"
                  disabled={opening}
                  onClick={() => void openCreatedCase()}
                >
                  {opening ? "Opening…" : "Open Case"}
                </button>
              ) : (
                <button
                  type="button"
                  className="btn secondary"
                  onClick={() => setStep("side")}
                >
                  Back
                </button>
              )
            ) : (
              <button type="button" className="btn" disabled>
                Continue
              </button>
            )}
          </Foot>
        }
      >
        <ReadingView
          playback={playback}
          fields={fields}
          title={reading?.title ?? ""}
        />
      </Frame>
    );
  }

  const look = readLook(playback.payload);
  return (
    <Frame
      step={step}
      sample={sample}
      foot={
        <Foot>
          {problem ? <span className="newcase-problem">{problem}</span> : null}
          {sample && live ? (
            <span className="muted">The sample isn’t saved to your firm.</span>
          ) : null}
          <span className="spacer" />
          {sample ? (
            <button
              type="button"
              className="btn secondary"
              onClick={() => (
                playback.reset(),
                setStep("reading"),
                playback.play(sampleComplaint.events)
              )}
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
              onClick={() => void openCreatedCase()}
            >
              {opening ? "Opening…" : "Open Case"}
            </button>
          )}
        </Foot>
      }
    >
      {look ? (
        <CaseReveal
          look={look}
          fields={fields}
          side={side ?? "PLAINTIFF"}
          took={playback.took ?? 0}
        />
      ) : (
        <div className="empty">The reading sent no summary.</div>
      )}
    </Frame>
  );
}

/** The seven caption fields of a case created from a pleading, blanks left out. */
function pleadingFields(fields: CaptionFields) {
  const body: {
    name: string;
    plaintiffs: string;
    defendants: string;
    court?: string;
    caseNumber?: string;
    judge?: string;
    juryDemand: boolean;
  } = {
    name: fields.name.trim(),
    plaintiffs: fields.plaintiffs.trim(),
    defendants: fields.defendants.trim(),
    juryDemand: fields.juryDemand,
  };
  if (fields.court.trim() !== "") body.court = fields.court.trim();
  if (fields.caseNumber.trim() !== "")
    body.caseNumber = fields.caseNumber.trim();
  if (fields.judge.trim() !== "") body.judge = fields.judge.trim();
  return body;
}
