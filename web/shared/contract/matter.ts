// The case, its user and the case list as the windows query them; one set of keys, one cache.
import { useQuery } from "@tanstack/react-query";
import { backend } from "./backend";

export const caseKeys = {
  matter: (id: string) => ["matter", id] as const,
  me: () => ["me"] as const,
  matters: () => ["matters"] as const,
  evidence: (id: string) => ["evidence", id] as const,
};

export const MATTER_REFETCH_MS = 30_000;

/** The case; the case window refetches it every 30 s while the page is visible. */
export function useMatter(matterId: string, poll: boolean) {
  return useQuery({
    queryKey: caseKeys.matter(matterId),
    queryFn: () => backend().matter(matterId),
    ...(poll ? { refetchInterval: MATTER_REFETCH_MS, refetchIntervalInBackground: false } : {}),
  });
}

export function useMe() {
  return useQuery({ queryKey: caseKeys.me(), queryFn: () => backend().me() });
}

export function useMatters() {
  return useQuery({ queryKey: caseKeys.matters(), queryFn: () => backend().matters() });
}
