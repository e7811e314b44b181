// The user's own account and signed-in devices on the service, as the settings window reads and
// changes them: the only place their query keys are written.
import { queryOptions, type QueryClient } from "@tanstack/react-query";
import { lazySchema } from "./lazySchema";
import { apiGet, apiSend } from "./api";
import { changeMarkingStale } from "./queryClient";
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

const DevicesAnswerSchema = lazySchema((z) =>
  z.looseObject({ devices: z.array(DeviceSchema) }),
);
const RevokedSchema = lazySchema((z) => z.looseObject({ revoked: z.number() }));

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

export const accountQuery = () =>
  queryOptions({
    queryKey: ["settings", "account"] as const,
    queryFn: getAccount,
  });

export const devicesQuery = () =>
  queryOptions({
    queryKey: ["settings", "devices"] as const,
    queryFn: listDevices,
  });

/** Saves account changes; run again with the old values, it takes them back. */
export const saveAccountMutation = (client: QueryClient) =>
  changeMarkingStale(client, saveAccount, accountQuery().queryKey);

/** Signs out one device (its id) or, given null, every device but this one. */
export const signOutDevicesMutation = (client: QueryClient) =>
  changeMarkingStale(
    client,
    (deviceId: string | null) =>
      deviceId === null ? signOutOtherDevices() : signOutDevice(deviceId),
    devicesQuery().queryKey,
  );
