// Time from navigation to the first rendered view of the built page in headless Chromium,
// against a reference page served the same way whose script renders one element: the ratio is
// what the interface costs over a bare module script. Median of several runs each.
import { mkdtempSync, mkdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { launchBrowser, newContext, serveDist } from "../e2e/browser/support.mjs";

const RUNS = Number(process.env.RUNS ?? 15);

const reference = mkdtempSync(join(tmpdir(), "ozt-bench-ref-"));
mkdirSync(join(reference, "assets"));
writeFileSync(
  join(reference, "index.html"),
  '<!doctype html><html lang="en"><head><meta charset="UTF-8" /><title>ref</title>' +
    '<script type="module" crossorigin src="/assets/ref.js"></script></head><body><div id="root"></div></body></html>',
);
writeFileSync(join(reference, "assets", "ref.js"), 'document.getElementById("root").append(document.createElement("div"));\n');

// Records when #root first gets a child, in milliseconds since navigation start.
const marker = () => {
  new MutationObserver((_, observer) => {
    const root = document.getElementById("root");
    if (root && root.firstElementChild) {
      window.__firstView = performance.now();
      observer.disconnect();
    }
  }).observe(document, { childList: true, subtree: true });
};

async function measure(browser, origin) {
  const times = [];
  for (let i = 0; i < RUNS; i++) {
    const context = await newContext(browser);
    const page = await context.newPage();
    await page.addInitScript(marker);
    await page.goto(`${origin}/index.html`);
    await page.waitForFunction(() => window.__firstView !== undefined);
    times.push(await page.evaluate(() => window.__firstView));
    await context.close();
  }
  times.sort((a, b) => a - b);
  return times[Math.floor(times.length / 2)];
}

const app = await serveDist();
const ref = await serveDist(reference);
const browser = await launchBrowser();
try {
  await measure(browser, ref.origin); // warm the browser's own caches once
  const refMs = await measure(browser, ref.origin);
  const appMs = await measure(browser, app.origin);
  console.log(`first view, median of ${RUNS}: page ${appMs.toFixed(1)} ms, reference ${refMs.toFixed(1)} ms, ratio ${(appMs / refMs).toFixed(2)}`);
} finally {
  await browser.close();
  await app.close();
  await ref.close();
  rmSync(reference, { recursive: true, force: true });
}
