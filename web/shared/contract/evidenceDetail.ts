// One evidence item as its item view reads it.
import { apiGet, matterPath } from "./api";
import { EvidenceDetailSchema, type EvidenceDetail } from "./records";

export function getEvidenceDetail(
  matterId: string,
  evidenceId: string,
): Promise<EvidenceDetail> {
  return apiGet(
    matterPath(matterId, `/evidence/${encodeURIComponent(evidenceId)}`),
    EvidenceDetailSchema,
  );
}
