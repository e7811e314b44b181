// The case's counts, as the overview, the counts area, the case window and the reports read them:
// the only place their query key is written.
import { queryOptions, useQuery } from "@tanstack/react-query";
import { getCounts } from "./claims";

/** The case's counts: {items} with each count's `number` and `title`. */
export const countsQuery = (matterId: string) =>
  queryOptions({
    queryKey: ["claims", "counts", matterId] as const,
    queryFn: () => getCounts(matterId),
  });

export function useCounts(matterId: string, enabled = true) {
  return useQuery({ ...countsQuery(matterId), enabled });
}
