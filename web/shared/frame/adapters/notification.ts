// Shell adapter: system notifications.
import { shellCall } from "../../contract/bridge";

export type Permission = "granted" | "denied";

export const isPermissionGranted = async (): Promise<boolean> =>
  (await shellCall("notification.isPermissionGranted")) === true;

export const requestPermission = async (): Promise<Permission> =>
  (await shellCall("notification.requestPermission")) === "granted"
    ? "granted"
    : "denied";

export const sendNotification = async (notice: {
  title: string;
  body?: string;
}): Promise<void> => {
  await shellCall("notification.show", notice);
};
