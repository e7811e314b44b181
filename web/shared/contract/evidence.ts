// The case's evidence, as the evidence area, the case window and the reports read it: the only
// place its query keys are written. An item's key sits under the list's, so marking the list
// stale marks its items too.
import {
  queryOptions,
  useQuery,
  type QueryClient,
} from "@tanstack/react-query";
import { backend } from "./backend";
import { getEvidenceDetail } from "./evidenceDetail";

/** The case's evidence rows, unfiltered: {items, nextCursor, total}. */
export const evidenceQuery = (matterId: string) =>
  queryOptions({
    queryKey: ["evidence", matterId] as const,
    queryFn: () => backend().evidence(matterId),
  });

/** One evidence item with its registered fingerprint. */
export const evidenceItemQuery = (matterId: string, id: string) =>
  queryOptions({
    queryKey: ["evidence", matterId, "item", id] as const,
    queryFn: () => getEvidenceDetail(matterId, id),
  });

/** Marks the case's evidence (list and items) stale after something was added to it. */
export function invalidateEvidence(
  client: QueryClient,
  matterId: string,
): Promise<void> {
  return client.invalidateQueries({
    queryKey: evidenceQuery(matterId).queryKey,
  });
}

export function useEvidenceList(matterId: string, enabled = true) {
  return useQuery({ ...evidenceQuery(matterId), enabled });
}
