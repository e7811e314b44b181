// Closing a case window drops its queue: files still waiting are never sent, and a firm-drive
// file being added is never registered. So a close with unfinished uploads asks first, and the
// question follows the queue while it is up.
import { useEffect } from "react";
import { registerCloseCheck } from "../../shared/frame/closeGuard";
import { shellCall } from "../../shared/contract/bridge";
import { unfinishedUploads, uploadList } from "./uploadQueue";

const QUESTION = "close-with-uploads";

const question = (n: number) =>
  `${n === 1 ? "1 file hasn’t" : `${n} files haven’t`} finished being added to evidence. If you close this window, they may not be added.`;

/**
 * True when the window may close: no unfinished uploads, or the user said so. While the question
 * is up its count follows the queue, and once nothing is left unfinished it answers itself: the
 * window closes as asked, with nothing lost.
 */
export async function confirmCloseWithUploads(): Promise<boolean> {
  let shown = unfinishedUploads();
  if (shown === 0) return true;
  const follow = uploadList.subscribe(() => {
    const n = unfinishedUploads();
    if (n === shown) return;
    shown = n;
    const change =
      n === 0
        ? shellCall("dialog.answer", { id: QUESTION, answer: true })
        : shellCall("dialog.update", { id: QUESTION, message: question(n) });
    change.catch(() => {}); // a shell without these leaves the question as it was
  });
  try {
    const answer = await shellCall("dialog.ask", {
      title: "Close this window?",
      message: question(shown),
      okLabel: "Close Anyway",
      cancelLabel: "Keep Open",
      id: QUESTION,
    });
    return answer === true;
  } finally {
    follow();
  }
}

/** Asks before this window closes while its uploads are queued or running. */
export function useUploadCloseGuard(): void {
  useEffect(() => registerCloseCheck(confirmCloseWithUploads), []);
}
