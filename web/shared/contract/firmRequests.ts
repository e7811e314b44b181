// The firm's settings, reached through one of its cases: details, people, seats, ethical walls,
// AI usage; and the service's integrations. The settings window reads and changes them through
// the query options and changes here, the only place their query keys are written. Every key of
// the firm starts with "firm", so a change that reaches the whole firm marks that prefix stale.
import { queryOptions, type QueryClient } from "@tanstack/react-query";
import { lazySchema } from "./lazySchema";
import type { z } from "./zod";
import { apiGet, apiSend, matterPath } from "./api";
import { backend } from "./backend";
import { changeMarkingStale } from "./queryClient";
import {
  AiUsageSchema,
  EthicalWallSchema,
  FirmDetailsSchema,
  FirmPersonSchema,
  FirmSeatsSchema,
  IntegrationSchema,
  type AiUsage,
  type EthicalWall,
  type FirmDetails,
  type FirmPerson,
  type FirmSeats,
  type Integration,
} from "./records";

export interface FirmChanges {
  name?: string;
  address?: string | null;
  phone?: string | null;
}

export interface Invitation {
  name: string;
  email: string;
  role: string;
}

/** A wall on one document, or on a confidentiality level (none: every level). */
export type NewWall =
  | { userId: string; evidenceId: string; reason: string }
  | { userId: string; confidentiality: string | null; reason: string };

const items = <T extends z.ZodType>(schema: T) =>
  lazySchema((z) => z.looseObject({ items: z.array(schema) }));

const firm = (matterId: string, suffix = "") =>
  matterPath(matterId, `/firm${suffix}`);
const person = (matterId: string, personId: string) =>
  firm(matterId, `/people/${encodeURIComponent(personId)}`);

export function firmDetails(matterId: string): Promise<FirmDetails> {
  return apiGet(firm(matterId), FirmDetailsSchema);
}

/** Sends only the members given. */
export function saveFirm(
  matterId: string,
  changes: FirmChanges,
): Promise<FirmDetails> {
  return apiSend("PATCH", firm(matterId), changes, FirmDetailsSchema);
}

export async function firmPeople(matterId: string): Promise<FirmPerson[]> {
  return (await apiGet(firm(matterId, "/people"), items(FirmPersonSchema)))
    .items;
}

/** The name trimmed and the address trimmed and lower-cased, as the service keeps them. */
export function invitePerson(
  matterId: string,
  invitation: Invitation,
): Promise<FirmPerson> {
  const body = {
    name: invitation.name.trim(),
    email: invitation.email.trim().toLowerCase(),
    role: invitation.role,
  };
  return apiSend("POST", firm(matterId, "/people"), body, FirmPersonSchema);
}

export function changeRole(
  matterId: string,
  personId: string,
  role: string,
): Promise<FirmPerson> {
  return apiSend(
    "PATCH",
    person(matterId, personId),
    { role },
    FirmPersonSchema,
  );
}

export async function deactivatePerson(
  matterId: string,
  personId: string,
): Promise<void> {
  await apiSend("DELETE", person(matterId, personId), null);
}

export function firmSeats(matterId: string): Promise<FirmSeats> {
  return apiGet(firm(matterId, "/seats"), FirmSeatsSchema);
}

export async function screens(matterId: string): Promise<EthicalWall[]> {
  return (
    await apiGet(matterPath(matterId, "/screens"), items(EthicalWallSchema))
  ).items;
}

/** The reason is sent trimmed. */
export function addScreen(
  matterId: string,
  wall: NewWall,
): Promise<EthicalWall> {
  const body =
    "evidenceId" in wall
      ? {
          userId: wall.userId,
          evidenceId: wall.evidenceId,
          reason: wall.reason.trim(),
        }
      : {
          userId: wall.userId,
          confidentiality: wall.confidentiality,
          reason: wall.reason.trim(),
        };
  return apiSend(
    "POST",
    matterPath(matterId, "/screens"),
    body,
    EthicalWallSchema,
  );
}

export async function liftScreen(
  matterId: string,
  wallId: string,
): Promise<void> {
  await apiSend(
    "DELETE",
    matterPath(matterId, `/screens/${encodeURIComponent(wallId)}`),
    null,
  );
}

export function aiUsage(matterId: string): Promise<AiUsage> {
  return apiGet(firm(matterId, "/ai-usage"), AiUsageSchema);
}

export async function integrations(): Promise<Integration[]> {
  return (await apiGet("/api/v1/integrations", items(IntegrationSchema))).items;
}

const firmKey = (part: string, matterId: string) =>
  ["firm", part, matterId] as const;

export const firmDetailsQuery = (matterId: string) =>
  queryOptions({
    queryKey: firmKey("details", matterId),
    queryFn: () => firmDetails(matterId),
  });

export const firmSeatsQuery = (matterId: string) =>
  queryOptions({
    queryKey: firmKey("seats", matterId),
    queryFn: () => firmSeats(matterId),
  });

export const firmAiUsageQuery = (matterId: string) =>
  queryOptions({
    queryKey: firmKey("ai-usage", matterId),
    queryFn: () => aiUsage(matterId),
  });

export const screensQuery = (matterId: string) =>
  queryOptions({
    queryKey: firmKey("screens", matterId),
    queryFn: () => screens(matterId),
  });

/** The documents a wall can be set on: the case's evidence, read for the wall dialog. */
export const screenDocsQuery = (matterId: string) =>
  queryOptions({
    queryKey: firmKey("screen-docs", matterId),
    queryFn: () => backend().evidence(matterId),
  });

export const integrationsQuery = () =>
  queryOptions({ queryKey: ["integrations"] as const, queryFn: integrations });

/** The firm's details are one record, read through any of its cases. */
export const saveFirmMutation = (client: QueryClient, matterId: string) =>
  changeMarkingStale(
    client,
    (changes: FirmChanges) => saveFirm(matterId, changes),
    ["firm", "details"],
  );

export const addScreenMutation = (client: QueryClient, matterId: string) =>
  changeMarkingStale(client, (wall: NewWall) => addScreen(matterId, wall), [
    "firm",
    "screens",
  ]);

export const liftScreenMutation = (client: QueryClient, matterId: string) =>
  changeMarkingStale(client, (wallId: string) => liftScreen(matterId, wallId), [
    "firm",
    "screens",
  ]);
