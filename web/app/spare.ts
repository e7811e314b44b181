// The page of the spare window: kept hidden with an item window's code loaded (and the PDF reader
// started) while the program is at rest, until the program takes it for a window.
import { listen } from "../shared/contract/bridge";
import { viewChunks } from "./views";

/** Loads what an item window runs, then waits to be taken; resolves once the address is set. */
export function waitToBeTaken(): Promise<void> {
  // Loading only: a spare may call nothing of the program and asks the service nothing.
  viewChunks.item().catch(() => undefined);
  import("./render").catch(() => undefined);
  import("../shared/kit/PdfPages")
    .then((m) => m.preparePdfAtRest())
    .catch(() => undefined);
  return new Promise((resolve) => {
    const stop = listen("become", (url) => {
      if (typeof url !== "string") return;
      void stop.then((off) => off());
      performance.mark("window-taken"); // read by the benchmark
      window.history.replaceState(null, "", url);
      resolve();
    });
  });
}
