// The firm's settings, reached through one of its cases: details, people, seats, ethical walls,
// AI usage; and the service's integrations.
import { z } from "zod";
import { apiGet, apiSend, matterPath } from "./api";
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
  z.looseObject({ items: z.array(schema) });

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
