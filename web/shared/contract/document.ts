// A composed document as the composer hands it to the document output: its text in blocks and
// the court's formatting profile it is laid out by.

export interface TextRun {
  text: string;
  bold?: boolean;
  italic?: boolean;
  underline?: boolean;
}

export type DocumentBlock =
  | { kind: "heading"; text: string }
  | {
      kind: "paragraph";
      runs: TextRun[];
      numbered?: boolean;
      align?: "left" | "center" | "justify";
    };

/** How a court wants its papers laid out. */
export interface CourtProfile {
  font: string;
  sizePt: number;
  /** 1 single, 1.5, 2 double. */
  lineSpacing: number;
  marginInches: number;
}

export const defaultCourtProfile: CourtProfile = {
  font: "Times New Roman",
  sizePt: 12,
  lineSpacing: 2,
  marginInches: 1,
};

export interface ComposedDocument {
  title: string;
  /** The caption block above the title: court, parties, case number. */
  caption?: {
    court?: string | null;
    parties?: string | null;
    caseNumber?: string | null;
  };
  blocks: DocumentBlock[];
  profile?: CourtProfile;
}
