// The page of the spare window: kept hidden with an item window's code loaded (and the PDF reader
// started) while the program is at rest, until the program takes it for a window.
import { listen } from "../shared/contract/bridge";
import { loadSchemaLibrary } from "../shared/contract/schemaLibrary";
import { viewChunks } from "./views";

// A sample of an item window's text in its own classes. A new web process meets its fonts and the
// window's styles on its first layout, which otherwise falls in the first frame a user waits for.
const REHEARSAL = [
  '<header class="titlebar case-titlebar">',
  '<h1 class="title">Exhibit <span class="sub">— Case</span></h1></header>',
  '<main class="tab-body"><article class="item-view selectable"><div class="head">',
  '<span class="icon"></span><div><h1>Exhibit</h1><div class="muted">EX-0001</div></div></div>',
  '<dl class="kv"><dt>Type</dt><dd>Document</dd>',
  '<dt>SHA-256</dt><dd><span class="mono">0123456789abcdef</span></dd></dl>',
  '<div class="document-note">Opening…</div></article></main>',
].join("");

let taken = false;

/** Lays the sample out once, unseen, and takes it away; nothing once the page is a window. */
function rehearseLayout(): void {
  if (taken) return;
  const sample = document.createElement("div");
  sample.className = "window item-window";
  sample.style.cssText = "position:fixed;inset:0;visibility:hidden";
  sample.innerHTML = REHEARSAL;
  document.body.append(sample);
  void sample.getBoundingClientRect();
  sample.remove();
}

/** Loads what an item window runs, then waits to be taken; resolves once the address is set. */
export function waitToBeTaken(): Promise<void> {
  // Loading only: a spare may call nothing of the program and asks the service nothing.
  viewChunks.item().then(
    () => setTimeout(rehearseLayout, 0),
    () => undefined,
  );
  import("./render").catch(() => undefined);
  // The schemas' library too: the item's answer is checked with it the moment it arrives.
  loadSchemaLibrary().catch(() => undefined);
  import("../shared/kit/PdfPages")
    .then((m) => m.preparePdfAtRest())
    .catch(() => undefined);
  return new Promise((resolve) => {
    const stop = listen("become", (url) => {
      if (typeof url !== "string") return;
      taken = true;
      void stop.then((off) => off());
      performance.mark("window-taken"); // read by the benchmark
      window.history.replaceState(null, "", url);
      resolve();
    });
  });
}
