// How the pleading reaches the new-case window: chosen in a dialog, dropped on it, or the sample.
import type { Dispatch } from "react";
import { inShell } from "../../shared/contract/bridge";
import type { Firm } from "../../shared/contract/records";
import { sampleComplaint } from "../../shared/sample/complaint";
import { useFileDrop } from "../../shared/kit/fileDrop";
import { errorText } from "../../shared/frame/toasts";
import { pickPleadingFile } from "../../features/readin/pickPleading";
import type { NewCaseEvent } from "./flow";
import { readCaption, type NewCaseStep } from "./newCase";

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

/** Takes a pleading for the firm's new case; a drop is taken only on the pleading step. */
export function usePleadingIntake(
  firm: Firm | undefined,
  step: NewCaseStep,
  dispatch: Dispatch<NewCaseEvent>,
) {
  const takeFile = async (path: string) => {
    if (!firm) return;
    dispatch({ type: "fileTaken", path });
    try {
      const answer = await readCaption(firm.id, path);
      dispatch({ type: "captionRead", answer });
    } catch (failure) {
      dispatch({
        type: "captionFailed",
        problem: errorText(failure, "That file couldn’t be read."),
      });
    }
  };

  const dragging = useFileDrop(
    (paths) => void takeFile(paths[0]!),
    step === "pleading" && firm !== undefined && firm.litigation,
  );

  const chooseFile = async () => {
    if (!inShell) {
      dispatch({
        type: "problem",
        problem:
          "Reading your own pleading needs the Brivel OZT app. Try the sample complaint.",
      });
      return;
    }
    const path = await pickPleadingFile(NEW_CASE_FILTER);
    if (path !== null) void takeFile(path);
  };

  const trySample = () =>
    dispatch({
      type: "sampleChosen",
      reading: {
        title: sampleComplaint.title,
        paragraphs: sampleComplaint.paragraphs,
        counts: sampleComplaint.counts,
        scanned: false,
      },
      fields: sampleComplaint.fields,
    });

  return { dragging, chooseFile, trySample };
}
