// The case's evidence, as the evidence area, the case window and the reports read it: the only
// place its query keys are written. An item's key sits under the list's, so marking the list
// stale marks its items too.
import {
  queryOptions,
  useQuery,
  type QueryClient,
  type QueryKey,
} from "@tanstack/react-query";
import { backend } from "./backend";
import { getEvidenceDetail } from "./evidenceDetail";
import type { EvidencePage } from "./records";

/** The rows held so far; `loadingMore` while pages are still to come. */
export type EvidenceList = EvidencePage & { loadingMore?: true };

async function fetchEvidence(
  matterId: string,
  client: QueryClient,
  queryKey: QueryKey,
): Promise<EvidenceList> {
  const held = client.getQueryData<EvidenceList>(queryKey);
  // A refetch keeps the whole list it has until the new one is in; only a first fetch (or one
  // after a failed first fetch) shows rows as they come.
  if (held && !held.loadingMore) return backend().evidence(matterId);
  return backend().evidence(matterId, {}, (soFar) => {
    const shown =
      client.getQueryData<EvidenceList>(queryKey)?.items.length ?? 0;
    // Each showing sorts and filters every row held, on the thread that also asks for the next
    // page: rows are shown again only once they have doubled, so 100 pages cost 7 showings and
    // all of them together less than two of the whole list. A retry starts again from the
    // first page and leaves the rows already shown until it passes them.
    if (shown > 0 && soFar.items.length < 2 * shown) return;
    client.setQueryData<EvidenceList>(queryKey, {
      ...soFar,
      items: soFar.items.slice(),
      loadingMore: true,
    });
  });
}

/** The case's evidence rows, unfiltered: {items, nextCursor, total}, partial while loading. */
export const evidenceQuery = (matterId: string) =>
  queryOptions({
    queryKey: ["evidence", matterId] as const,
    queryFn: ({ client, queryKey }): Promise<EvidenceList> =>
      fetchEvidence(matterId, client, queryKey),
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

/** The rows as they arrive: `more` until the last page is in. A failure shows no rows. */
export function useEvidenceRows(matterId: string) {
  const list = useQuery(evidenceQuery(matterId));
  const partial = list.data?.loadingMore === true;
  if (partial && list.isError)
    return {
      data: undefined,
      isPending: false,
      error: list.error,
      more: false,
    };
  return {
    data: list.data,
    isPending: list.isPending,
    error: list.error,
    more: partial,
  };
}

// A partial list selects as null, the same value page after page: a reader of the whole list
// (the case window itself) is not drawn again for every page that comes in.
const wholeList = (list: EvidenceList): EvidenceList | null =>
  list.loadingMore ? null : list;

/**
 * Starts the case's evidence list and keeps it loading, for a window that reads it elsewhere:
 * the caller is not drawn again as pages, or the whole list, come in.
 */
export function useEvidencePaging(matterId: string): void {
  useQuery({ ...evidenceQuery(matterId), notifyOnChangeProps: [] });
}

/** The whole list, for readers that need every row (reports, search): pending until it is in. */
export function useEvidenceList(matterId: string, enabled = true) {
  const list = useQuery({
    ...evidenceQuery(matterId),
    enabled,
    select: wholeList,
  });
  const partial = list.data === null;
  return {
    data: list.data ?? undefined,
    isPending: partial ? !list.isError : list.isPending,
    error: list.error,
  };
}
