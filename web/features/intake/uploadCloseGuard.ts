// Closing a case window drops its queue: files still waiting are never sent, and a firm-drive
// file being added is never registered. So a close with unfinished uploads asks first.
import { useEffect } from "react";
import { registerCloseCheck } from "../../shared/frame/closeGuard";
import { shellCall } from "../../shared/contract/bridge";
import { unfinishedUploads } from "./uploadQueue";

/** True when the window may close: no unfinished uploads, or the user said so. */
export async function confirmCloseWithUploads(): Promise<boolean> {
  const n = unfinishedUploads();
  if (n === 0) return true;
  const answer = await shellCall("dialog.ask", {
    title: "Close this window?",
    message: `${n === 1 ? "1 file hasn’t" : `${n} files haven’t`} finished being added to evidence. If you close this window, they may not be added.`,
    okLabel: "Close Anyway",
    cancelLabel: "Keep Open",
  });
  return answer === true;
}

/** Asks before this window closes while its uploads are queued or running. */
export function useUploadCloseGuard(): void {
  useEffect(() => registerCloseCheck(confirmCloseWithUploads), []);
}
