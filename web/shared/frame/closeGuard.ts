// Holds a window's close until pending saves and unlocks (a composer draft's) have settled and
// the registered checks (running uploads) agree, so that closing a window never loses work.
// Waits at most five seconds.
import { listen, shellCall } from "../contract/bridge";
import { inShell } from "./platform";

export const CLOSE_FLUSH_LIMIT_MS = 5_000;

type Flush = () => Promise<unknown>;
const flushes = new Set<Flush>();
type CloseCheck = () => Promise<boolean> | boolean;
const checks = new Set<CloseCheck>();
let installed = false;
let closing = false;

/** Adds a pending save or unlock to run before the window goes; answers the function that removes it. */
export function registerCloseFlush(flush: Flush): () => void {
  // A wrapper, so the same function registered twice is run twice and removed once.
  const entry: Flush = () => flush();
  flushes.add(entry);
  return () => flushes.delete(entry);
}

/**
 * Adds a question asked before the window closes (work that closing would lose); a false answer
 * keeps the window open. Answers the function that removes it.
 */
export function registerCloseCheck(check: CloseCheck): () => void {
  const entry: CloseCheck = () => check();
  checks.add(entry);
  return () => checks.delete(entry);
}

// A check that fails cannot ask; the window then closes as it would without it.
async function mayClose(check: CloseCheck): Promise<boolean> {
  try {
    return (await check()) !== false;
  } catch {
    return true;
  }
}

function settled(flush: Flush): Promise<unknown> {
  try {
    return Promise.resolve(flush()).catch(() => undefined);
  } catch {
    return Promise.resolve();
  }
}

async function onCloseRequested(): Promise<void> {
  if (closing) return; // a second click on the close button while the first still waits
  closing = true;
  try {
    for (const check of [...checks]) if (!(await mayClose(check))) return;
    if (flushes.size > 0) {
      const running = [...flushes].map(settled);
      let timer: ReturnType<typeof setTimeout> | undefined;
      const limit = new Promise<void>((resolve) => {
        timer = setTimeout(resolve, CLOSE_FLUSH_LIMIT_MS);
      });
      await Promise.race([Promise.all(running), limit]);
      clearTimeout(timer);
      flushes.clear();
    }
    await shellCall("window.destroy");
  } catch {
    // the window stays; the next close request tries again
  } finally {
    closing = false;
  }
}

/** Inside the shell, once per page: close requests of this window wait for the registered flushes. */
export function installCloseGuard(): void {
  if (!inShell || installed) return;
  installed = true;
  void listen("close-requested", () => void onCloseRequested());
  void shellCall("window.interceptClose", { on: true }).catch(() => {
    // without interception the window simply closes as it always did
  });
}
