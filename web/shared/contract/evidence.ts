// The case's evidence list, as the evidence area, the case window and the reports read it.
import { useQuery } from "@tanstack/react-query";
import { backend } from "./backend";

export const evidenceKey = (matterId: string) => ["evidence", matterId] as const;

/** The case's evidence rows, unfiltered: {items, nextCursor, total}. */
export function useEvidenceList(matterId: string, enabled = true) {
  return useQuery({ queryKey: evidenceKey(matterId), queryFn: () => backend().evidence(matterId), enabled });
}
