// System notifications and the window badge: shell facilities that never fail their caller.
import { shellCall } from "../contract/bridge";
import { inShell } from "./platform";
import { notifyAiOn, notifyUploadsOn } from "./prefs";
import { loadNotification } from "./shellAdapters";

/** A notification when this window is not in front and the user has not switched the kind off. */
export async function notifySystem(
  title: string,
  body: string,
  kind: "upload" | "ai" = "upload",
): Promise<void> {
  if (!inShell || document.hasFocus()) return;
  if (!(kind === "upload" ? notifyUploadsOn() : notifyAiOn())) return;
  try {
    const facility = await loadNotification();
    let granted = await facility.isPermissionGranted();
    if (!granted) granted = (await facility.requestPermission()) === "granted";
    if (!granted) return;
    await facility.sendNotification({ title, body });
  } catch {
    // a notification is a courtesy; its failure changes nothing the user asked for
  }
}

/** Shows `count` on the window's badge; 0 or below clears it. Nothing outside the shell. */
export async function setDockBadge(count: number): Promise<void> {
  if (!inShell) return;
  try {
    await shellCall("window.setBadgeCount", {
      count: count > 0 ? count : null,
    });
  } catch {
    // the badge is decoration
  }
}
