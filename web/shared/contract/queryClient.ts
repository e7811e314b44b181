import { mutationOptions, QueryClient } from "@tanstack/react-query";
import type { AppError } from "./errors";

declare module "@tanstack/react-query" {
  interface Register {
    defaultError: AppError;
  }
}

/** Builds a client with the page's rules: one retry of a failed query, answers fresh for 15 s. */
export function makeQueryClient(): QueryClient {
  return new QueryClient({
    defaultOptions: { queries: { retry: 1, staleTime: 15_000 } },
  });
}

/** The page's one client of the query cache. */
export const queryClient = makeQueryClient();

/**
 * A change on the service whose success marks `family` (a query key or its prefix) stale. The
 * re-read is not awaited: the change counts as done once the service took it.
 */
export function changeMarkingStale<V, R>(
  client: QueryClient,
  change: (variables: V) => Promise<R>,
  family: readonly unknown[],
) {
  return mutationOptions({
    mutationFn: change,
    onSuccess: () => {
      void client.invalidateQueries({ queryKey: family });
    },
  });
}
