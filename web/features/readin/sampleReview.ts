// What a reading in review mode ends with for the sample complaint: the findings of its recording
// as a proposal, ready to pick from.
import { sampleComplaint } from "../../shared/sample/complaint";
import { partsToProposal, readPart, type Part } from "./parts";

/** The "done" result of the sample complaint's review reading under `ingestionId`. */
export function sampleReviewResult(ingestionId: string) {
  const parts = sampleComplaint.events
    .filter((e) => e.event === "part")
    .map((e) => readPart(e.data))
    .filter((p): p is Part => p !== null);
  return {
    ingestionId,
    proposal: partsToProposal(parts),
    referenced: [] as unknown[],
  };
}
