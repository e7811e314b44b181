// How the evidence list reaches the intake: picking files into evidence and the row menu's
// entries for files kept in the case folder. The intake lives on the same floor as the evidence
// area, so the composition root hands it over here.
import type { ComponentType } from "react";
import type { EvidenceDetail, EvidenceRow } from "../contract/records";
import type { AreaContext } from "../frame/areas";
import type { MenuItem } from "./menuLogic";

/** A file kept in the case folder, once checked: its address when it can be shown, and what to
 * tell the user about how it stood (a changed file has both). */
export interface CaseFolderOpening {
  url: string | null;
  notice: string | null;
}

export interface EvidenceIntake {
  /** The toolbar's way to pick files into the case's evidence, with its dialog. */
  AddFiles: ComponentType<{ ctx: AreaContext }>;
  /** Row-menu entries for the selected rows' files. */
  menu(
    ctx: AreaContext,
    rows: EvidenceRow[],
    itemTitle: (row: EvidenceRow) => string,
  ): MenuItem[];
  /** Checks a file kept in the case folder against its fingerprint and gives its address. */
  openFile(matterId: string, item: EvidenceDetail): Promise<CaseFolderOpening>;
  /** A case-folder document's text as extracted natively (at most 400,000 bytes of UTF-8). */
  text(matterId: string, relativePath: string): Promise<string>;
  /** Shows a file of the case folder in the system's file manager. */
  reveal(matterId: string, relativePath: string): Promise<void>;
}

let installed: EvidenceIntake | null = null;

/** Hands the intake to the evidence area; the page's composition root calls it once. */
export function installEvidenceIntake(intake: EvidenceIntake): void {
  installed = intake;
}

/** The installed intake, or none (the evidence list then offers no way in). */
export const evidenceIntake = (): EvidenceIntake | null => installed;
