// The case, its user and the case list as the windows query them: the only place their query
// keys are written, so every window and area shares one cache entry per resource.
import {
  queryOptions,
  useQuery,
  type QueryClient,
} from "@tanstack/react-query";
import { backend } from "./backend";

export const matterQuery = (matterId: string) =>
  queryOptions({
    queryKey: ["matter", matterId] as const,
    queryFn: () => backend().matter(matterId),
  });

export const meQuery = () =>
  queryOptions({ queryKey: ["me"] as const, queryFn: () => backend().me() });

export const mattersQuery = () =>
  queryOptions({
    queryKey: ["matters"] as const,
    queryFn: () => backend().matters(),
  });

/** Marks the case list stale after the service changed it (a case opened, closed or added). */
export function invalidateMatters(client: QueryClient): Promise<void> {
  return client.invalidateQueries({ queryKey: mattersQuery().queryKey });
}

/** Marks the case stale after the service changed it (an upload adds to its badges). */
export function invalidateMatter(
  client: QueryClient,
  matterId: string,
): Promise<void> {
  return client.invalidateQueries({ queryKey: matterQuery(matterId).queryKey });
}

export const MATTER_REFETCH_MS = 30_000;

/** The case; the case window refetches it every 30 s while the page is visible. */
export function useMatter(matterId: string, poll: boolean) {
  return useQuery({
    ...matterQuery(matterId),
    ...(poll
      ? {
          refetchInterval: MATTER_REFETCH_MS,
          refetchIntervalInBackground: false,
        }
      : {}),
  });
}

export function useMe() {
  return useQuery(meQuery());
}

export function useMatters() {
  return useQuery(mattersQuery());
}
