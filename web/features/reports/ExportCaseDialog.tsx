import { useQuery } from "@tanstack/react-query";
import { Check, CircleAlert, FolderOpen } from "lucide-react";
import { useState } from "react";
import { exportPartsQuery } from "../../shared/contract/caseExport";
import type { AreaContext } from "../../shared/frame/areas";
import { ConfirmDialog, Modal } from "../../shared/kit/Modal";
import { inShell } from "../../shared/frame/platform";
import { errorText, showToast } from "../../shared/frame/toasts";
import { exportFileNames } from "./exportFileName";
import "./reports.css";
import {
  chooseExportFolder,
  existingFiles,
  planExport,
  writePart,
  type ExportStep,
} from "./caseExportRun";

type PartState = { state: "done" } | { state: "failed"; message: string };

/** The case-export sheet: every part of the case written as a file into one chosen folder. */
export function ExportCaseDialog({
  ctx,
  onClose,
}: {
  ctx: AreaContext;
  onClose: () => void;
}) {
  const parts = useQuery(exportPartsQuery(ctx.matterId));
  const [folder, setFolder] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const [problem, setProblem] = useState<string | null>(null);
  const [replacing, setReplacing] = useState<{
    steps: ExportStep[];
    existing: ExportStep[];
  } | null>(null);
  const [results, setResults] = useState<Record<string, PartState>>({});
  const allowed = ctx.can("case.export");

  const choose = async () => {
    try {
      const picked = await chooseExportFolder();
      if (picked !== null) {
        setFolder(picked);
        setResults({});
        setProblem(null);
      }
    } catch (failure) {
      setProblem(errorText(failure, "Couldn’t open the folder dialog."));
    }
  };

  const write = async (steps: ExportStep[]) => {
    setBusy(true);
    const next: Record<string, PartState> = {};
    for (const step of steps) {
      try {
        await writePart(ctx.matterId, step);
        next[step.part.key] = { state: "done" };
      } catch (failure) {
        next[step.part.key] = {
          state: "failed",
          message: errorText(failure, "Couldn’t write this file."),
        };
      }
      setResults({ ...next });
    }
    setBusy(false);
    const failed = steps.filter(
      (s) => next[s.part.key]?.state === "failed",
    ).length;
    if (failed === 0) {
      showToast(
        steps.length === 1
          ? `Exported 1 file to ${folder}`
          : `Exported ${steps.length} files to ${folder}`,
      );
      onClose();
    } else {
      setProblem(
        failed === 1
          ? "One file couldn’t be written."
          : `${failed} files couldn’t be written.`,
      );
    }
  };

  const submit = async () => {
    if (!folder || !parts.data) return;
    setBusy(true);
    setProblem(null);
    try {
      const steps = await planExport(folder, parts.data);
      const existing = await existingFiles(folder, steps);
      setBusy(false);
      if (existing.length > 0) setReplacing({ steps, existing });
      else await write(steps);
    } catch (failure) {
      setBusy(false);
      setProblem(errorText(failure, "Couldn’t export the case."));
    }
  };

  const names = parts.data
    ? exportFileNames(parts.data.map((p) => p.fileName))
    : [];
  const ready =
    inShell &&
    allowed &&
    folder !== null &&
    parts.isSuccess &&
    parts.data.length > 0;

  return (
    <>
      <Modal
        title="Export Case"
        onCancel={onClose}
        onSubmit={() => void submit()}
        submitLabel="Export"
        busy={busy}
        canSubmit={ready}
      >
        {!allowed ? (
          <p>You can’t export this case.</p>
        ) : (
          <>
            <p>Writes the case’s records as files into a folder you choose.</p>
            {inShell ? (
              <div className="export-folder">
                <FolderOpen aria-hidden="true" />
                <span className="path">{folder ?? "No folder chosen"}</span>
                <button
                  type="button"
                  className="btn secondary"
                  onClick={() => void choose()}
                  disabled={busy}
                >
                  Choose Folder…
                </button>
              </div>
            ) : (
              <p className="muted">
                Exporting to a folder needs the Brivel OZT app.
              </p>
            )}
            {parts.isPending && <p className="muted">Loading…</p>}
            {parts.isError && (
              <p role="alert">
                {errorText(parts.error, "Couldn’t list the export.")}
              </p>
            )}
            {parts.data && (
              <ul className="export-parts">
                {parts.data.map((part, i) => {
                  const result = results[part.key];
                  return (
                    <li key={part.key}>
                      {result?.state === "done" && (
                        <Check aria-label="Written" />
                      )}
                      {result?.state === "failed" && (
                        <CircleAlert aria-label="Failed" />
                      )}
                      <span>{names[i]}</span>
                      {result?.state === "failed" && (
                        <span className="error"> · {result.message}</span>
                      )}
                    </li>
                  );
                })}
              </ul>
            )}
            {problem && <p role="alert">{problem}</p>}
          </>
        )}
      </Modal>
      {replacing && (
        <ConfirmDialog
          title="Replace existing files?"
          confirmLabel="Replace"
          onCancel={() => setReplacing(null)}
          onConfirm={() => {
            const { steps } = replacing;
            setReplacing(null);
            void write(steps);
          }}
        >
          <p>
            {replacing.existing.length === 1
              ? "This file is already in the folder:"
              : "These files are already in the folder:"}
          </p>
          <ul className="export-parts">
            {replacing.existing.map((s) => (
              <li key={s.part.key}>{s.fileName}</li>
            ))}
          </ul>
        </ConfirmDialog>
      )}
    </>
  );
}
