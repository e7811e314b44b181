// The steps of a case export, apart from its sheet: where each part goes, which of those files
// exist already, and writing one part.
import { backend } from "../../shared/contract/backend";
import { invoke } from "../../shared/contract/bridge";
import type { ExportPart } from "../../shared/contract/caseExport";
import { isAppError, notFoundError } from "../../shared/contract/errors";
import { loadDialog, loadPath } from "../../shared/frame/shellAdapters";
import { exportFileNames } from "./exportFileName";

export interface ExportStep {
  part: ExportPart;
  fileName: string;
  dest: string;
}

/** Asks for the destination folder; null when cancelled. */
export async function chooseExportFolder(): Promise<string | null> {
  const { open } = await loadDialog();
  const picked = await open({
    directory: true,
    multiple: false,
    title: "Export Case to a Folder",
    acceptLabel: "Export Here",
  });
  return typeof picked === "string" ? picked : null;
}

/** Each part's plain file name, joined with the folder by the shell. */
export async function planExport(
  folder: string,
  parts: readonly ExportPart[],
): Promise<ExportStep[]> {
  const { join } = await loadPath();
  const names = exportFileNames(parts.map((p) => p.fileName));
  return Promise.all(
    parts.map(async (part, i) => ({
      part,
      fileName: names[i]!,
      dest: await join(folder, names[i]!),
    })),
  );
}

/** The steps whose file is already in the folder. */
export async function existingFiles(
  folder: string,
  steps: readonly ExportStep[],
): Promise<ExportStep[]> {
  const found: ExportStep[] = [];
  for (const step of steps) {
    try {
      await invoke("drive_path", { root: folder, relativePath: step.fileName });
      found.push(step);
    } catch (failure) {
      // "missing": nothing there yet; anything else means we cannot tell, so we do not write
      if (!(isAppError(failure) && failure.code === "missing")) throw failure;
    }
  }
  return found;
}

/** Writes one part: the service's file, or on the sample backend the sample's text. */
export async function writePart(
  matterId: string,
  step: ExportStep,
): Promise<void> {
  if (backend().can("transfer")) {
    await invoke("api_save_file", { path: step.part.path, dest: step.dest });
    return;
  }
  const { sampleExportText } = await import("../../shared/sample/export");
  const text = sampleExportText(matterId, step.part.key);
  if (text === null) throw notFoundError();
  await invoke("save_text_file", { dest: step.dest, text });
}
