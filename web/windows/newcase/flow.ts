// The new-case window's state machine: which step shows and what the steps have gathered.
import type {
  CaptionFields,
  CaptionReading,
  Matter,
} from "../../shared/contract/records";
import { emptyCaseFields, type NewCaseStep } from "./newCase";

export type Side = "PLAINTIFF" | "DEFENDANT";
export type Reading = Pick<
  CaptionReading,
  "title" | "paragraphs" | "counts" | "scanned"
>;

export interface NewCaseState {
  step: NewCaseStep;
  /** The sample complaint stands in for a pleading. */
  sample: boolean;
  /** The chosen pleading's path. */
  file: string | null;
  fields: CaptionFields;
  reading: Reading | null;
  /** The service is reading the chosen pleading's caption. */
  readingCaption: boolean;
  problem: string | null;
  side: Side | null;
  /** A case is being created or opened. */
  opening: boolean;
  /** The case made before its pleading was read, kept so a failed reading can still open it. */
  created: Matter | null;
}

export const initialNewCase = (): NewCaseState => ({
  step: "pleading",
  sample: false,
  file: null,
  fields: emptyCaseFields(),
  reading: null,
  readingCaption: false,
  problem: null,
  side: null,
  opening: false,
  created: null,
});

export type NewCaseEvent =
  | { type: "fileTaken"; path: string }
  | { type: "captionRead"; answer: CaptionReading }
  | { type: "captionFailed"; problem: string }
  | { type: "sampleChosen"; reading: Reading; fields: CaptionFields }
  | { type: "startedOver" }
  | { type: "stepped"; step: NewCaseStep }
  | { type: "handFormChosen" }
  | { type: "problem"; problem: string }
  | { type: "fieldChanged"; fields: Partial<CaptionFields> }
  | { type: "sideChosen"; side: Side }
  | { type: "creating" }
  | { type: "createFailed"; problem: string }
  | { type: "created"; matter: Matter }
  | { type: "opening" }
  | { type: "openFailed"; problem: string }
  | { type: "openSettled" };

export const NO_PARAGRAPHS =
  "No numbered paragraphs found. Choose a complaint or petition.";

/** Every transition of the window; the flow hook does the calls and reports their outcomes here. */
export function newCaseReducer(
  state: NewCaseState,
  event: NewCaseEvent,
): NewCaseState {
  switch (event.type) {
    case "fileTaken":
      return {
        ...state,
        file: event.path,
        sample: false,
        problem: null,
        reading: null,
        fields: emptyCaseFields(),
        step: "details",
        readingCaption: true,
      };
    case "captionRead": {
      const { answer } = event;
      // A reading that found nothing to number is no pleading, though the service answered.
      if (answer.paragraphs === 0 && answer.counts === 0 && !answer.scanned)
        return { ...state, readingCaption: false, problem: NO_PARAGRAPHS };
      return {
        ...state,
        readingCaption: false,
        reading: {
          title: answer.title,
          paragraphs: answer.paragraphs,
          counts: answer.counts,
          scanned: answer.scanned,
        },
        fields: { ...emptyCaseFields(), ...answer.fields },
      };
    }
    case "captionFailed":
      return { ...state, readingCaption: false, problem: event.problem };
    case "sampleChosen":
      return {
        ...state,
        sample: true,
        file: null,
        problem: null,
        reading: event.reading,
        fields: { ...event.fields },
        step: "details",
      };
    case "startedOver":
      // A caption read or an opening under way goes on, and its end still clears its flag.
      return {
        ...initialNewCase(),
        readingCaption: state.readingCaption,
        opening: state.opening,
      };
    case "stepped":
      return { ...state, step: event.step };
    case "handFormChosen":
      return { ...state, problem: null, step: "form" };
    case "problem":
      return { ...state, problem: event.problem };
    case "fieldChanged":
      return { ...state, fields: { ...state.fields, ...event.fields } };
    case "sideChosen":
      return { ...state, side: event.side };
    case "creating":
      return { ...state, opening: true, problem: null };
    case "createFailed":
      return { ...state, opening: false, problem: event.problem };
    case "created":
      return {
        ...state,
        opening: false,
        created: event.matter,
        step: "reading",
      };
    case "opening":
      return { ...state, opening: true };
    case "openFailed":
      return { ...state, opening: false, problem: event.problem };
    case "openSettled":
      return { ...state, opening: false };
  }
}

/** The details step goes on once the caption is read without a problem and names both sides. */
export const detailsReady = (state: NewCaseState): boolean =>
  !state.readingCaption &&
  !state.problem &&
  [state.fields.name, state.fields.plaintiffs, state.fields.defendants].every(
    (t) => t.trim() !== "",
  );
