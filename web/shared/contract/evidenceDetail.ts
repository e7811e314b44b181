// One evidence item as its item view reads it.
import { apiGet, matterPath } from "./api";
import { EvidenceDetailSchema, type EvidenceDetail } from "./records";
import { findSampleRow, sampleMatter } from "./sample";
import { SAMPLE_CASE_ID } from "./sample/case";

export function getEvidenceDetail(
  matterId: string,
  evidenceId: string,
): Promise<EvidenceDetail> {
  return apiGet(
    matterPath(matterId, `/evidence/${encodeURIComponent(evidenceId)}`),
    () =>
      sampleMatter(matterId) && matterId === SAMPLE_CASE_ID
        ? (findSampleRow(evidenceId) ?? null)
        : null,
    EvidenceDetailSchema,
  );
}
