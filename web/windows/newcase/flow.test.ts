import { describe, expect, it } from "vitest";
import type { Matter } from "../../shared/contract/records";
import {
  detailsReady,
  initialNewCase,
  NO_PARAGRAPHS,
  newCaseReducer,
  type NewCaseEvent,
  type NewCaseState,
} from "./flow";
import { emptyCaseFields } from "./newCase";

const filled = {
  ...emptyCaseFields(),
  name: "Harrow v. Dunmore",
  plaintiffs: "Harrow",
  defendants: "Dunmore",
};
const matter = { id: "m1", name: "Harrow v. Dunmore" } as Matter;
const reading = {
  title: "Complaint",
  paragraphs: 40,
  counts: 3,
  scanned: false,
};
// A sample well under way, with a problem showing, as the window is left by the last step.
const sampleUnderWay: NewCaseState = {
  ...initialNewCase(),
  step: "side",
  sample: true,
  fields: filled,
  reading,
  problem: "The case couldn’t be opened.",
  side: "DEFENDANT",
  created: matter,
};
const answer = (paragraphs: number, counts: number, scanned: boolean) => ({
  type: "captionRead" as const,
  answer: {
    title: "Complaint",
    paragraphs,
    counts,
    scanned,
    kind: "complaint",
    fields: {
      ...emptyCaseFields(),
      name: "Read Name",
      court: "Superior Court",
    },
  },
});

describe("newCaseReducer", () => {
  it.each<{
    name: string;
    from: NewCaseState;
    event: NewCaseEvent;
    want: Partial<NewCaseState>;
  }>([
    {
      name: "a chosen file drops the sample and everything read before",
      from: sampleUnderWay,
      event: { type: "fileTaken", path: "/home/me/complaint.pdf" },
      want: {
        step: "details",
        sample: false,
        file: "/home/me/complaint.pdf",
        reading: null,
        problem: null,
        fields: emptyCaseFields(),
        readingCaption: true,
      },
    },
    {
      name: "a caption with nothing numbered is a problem, not a reading",
      from: { ...initialNewCase(), step: "details", readingCaption: true },
      event: answer(0, 0, false),
      want: {
        readingCaption: false,
        problem: NO_PARAGRAPHS,
        reading: null,
        fields: emptyCaseFields(),
      },
    },
    {
      name: "a scan with nothing numbered is still read",
      from: { ...initialNewCase(), step: "details", readingCaption: true },
      event: answer(0, 0, true),
      want: {
        readingCaption: false,
        problem: null,
        reading: {
          title: "Complaint",
          paragraphs: 0,
          counts: 0,
          scanned: true,
        },
        fields: {
          ...emptyCaseFields(),
          name: "Read Name",
          court: "Superior Court",
        },
      },
    },
    {
      name: "counts without paragraphs are read",
      from: { ...initialNewCase(), readingCaption: true },
      event: answer(0, 2, false),
      want: { problem: null, readingCaption: false },
    },
    {
      name: "a failed read ends the reading with its problem",
      from: { ...initialNewCase(), readingCaption: true },
      event: { type: "captionFailed", problem: "That file couldn’t be read." },
      want: { readingCaption: false, problem: "That file couldn’t be read." },
    },
    {
      name: "starting over forgets the side, the case made and the problem",
      from: sampleUnderWay,
      event: { type: "startedOver" },
      want: initialNewCase(),
    },
    {
      name: "creating clears the last problem",
      from: sampleUnderWay,
      event: { type: "creating" },
      want: { opening: true, problem: null },
    },
    {
      name: "a failed creation stays on the step with its problem",
      from: { ...sampleUnderWay, opening: true, problem: null },
      event: { type: "createFailed", problem: "Offline" },
      want: { step: "side", opening: false, problem: "Offline" },
    },
    {
      name: "a created case is kept and its pleading read",
      from: { ...sampleUnderWay, opening: true, created: null },
      event: { type: "created", matter },
      want: { step: "reading", opening: false, created: matter },
    },
    {
      name: "a field change keeps the others",
      from: { ...initialNewCase(), fields: filled },
      event: { type: "fieldChanged", fields: { judge: "Okafor" } },
      want: { fields: { ...filled, judge: "Okafor" } },
    },
  ])("$name", ({ from, event, want }) => {
    const next = newCaseReducer(from, event);
    expect(next).toMatchObject(want);
  });
});

describe("detailsReady", () => {
  it.each<{ name: string; state: Partial<NewCaseState>; want: boolean }>([
    { name: "named on both sides", state: { fields: filled }, want: true },
    {
      name: "while the caption is read",
      state: { fields: filled, readingCaption: true },
      want: false,
    },
    {
      name: "with a problem",
      state: { fields: filled, problem: NO_PARAGRAPHS },
      want: false,
    },
    {
      name: "with a blank defendant",
      state: { fields: { ...filled, defendants: "  " } },
      want: false,
    },
    {
      name: "with no case name",
      state: { fields: { ...filled, name: "" } },
      want: false,
    },
  ])("is $want $name", ({ state, want }) => {
    expect(detailsReady({ ...initialNewCase(), ...state })).toBe(want);
  });
});
