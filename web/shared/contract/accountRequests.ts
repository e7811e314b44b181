// The user's own account and signed-in devices on the service.
import { z } from "zod";
import { apiGet, apiSend } from "./api";
import {
  AccountDetailsSchema,
  DeviceSchema,
  type AccountDetails,
  type Device,
} from "./records";

/** The members of the account the desktop may change; null clears one. */
export interface AccountChanges {
  barNumber?: string | null;
  phone?: string | null;
}

const DevicesAnswerSchema = z.looseObject({ devices: z.array(DeviceSchema) });
const RevokedSchema = z.looseObject({ revoked: z.number() });

export function getAccount(): Promise<AccountDetails> {
  return apiGet("/api/v1/account", AccountDetailsSchema);
}

/** Sends only the members given. */
export function saveAccount(changes: AccountChanges): Promise<AccountDetails> {
  return apiSend("PATCH", "/api/v1/account", changes, AccountDetailsSchema);
}

export async function listDevices(): Promise<Device[]> {
  return (await apiGet("/api/v1/devices", DevicesAnswerSchema)).devices;
}

export function signOutDevice(id: string): Promise<{ revoked: number }> {
  return apiSend(
    "DELETE",
    `/api/v1/devices/${encodeURIComponent(id)}`,
    null,
    RevokedSchema,
  );
}

export function signOutOtherDevices(): Promise<{ revoked: number }> {
  return apiSend("DELETE", "/api/v1/devices", null, RevokedSchema);
}
