// The firm's people as the settings window lists and changes them: the only place their query
// key is written. A change to someone moves seats and walls too, so it marks the whole firm stale.
import { queryOptions, type QueryClient } from "@tanstack/react-query";
import {
  changeRole,
  deactivatePerson,
  firmPeople,
  invitePerson,
  type Invitation,
} from "./firmRequests";
import { changeMarkingStale } from "./queryClient";

export const firmPeopleQuery = (matterId: string) =>
  queryOptions({
    queryKey: ["firm", "people", matterId] as const,
    queryFn: () => firmPeople(matterId),
  });

const FIRM = ["firm"] as const;

export const invitePersonMutation = (client: QueryClient, matterId: string) =>
  changeMarkingStale(
    client,
    (invitation: Invitation) => invitePerson(matterId, invitation),
    FIRM,
  );

export const changeRoleMutation = (client: QueryClient, matterId: string) =>
  changeMarkingStale(
    client,
    ({ personId, role }: { personId: string; role: string }) =>
      changeRole(matterId, personId, role),
    FIRM,
  );

export const deactivatePersonMutation = (
  client: QueryClient,
  matterId: string,
) =>
  changeMarkingStale(
    client,
    (personId: string) => deactivatePerson(matterId, personId),
    FIRM,
  );
