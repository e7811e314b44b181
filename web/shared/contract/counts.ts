// The case's counts, as the overview, the counts area, the case window and the reports read them.
import { useQuery } from "@tanstack/react-query";
import { getCounts } from "./claims";

export const countsKey = (matterId: string) => ["claims", "counts", matterId] as const;

/** The case's counts: {items} with each count's `number` and `title`. */
export function useCounts(matterId: string, enabled = true) {
  return useQuery({ queryKey: countsKey(matterId), queryFn: () => getCounts(matterId), enabled });
}
