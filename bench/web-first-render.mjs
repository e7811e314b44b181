// Time from navigation to the first screen of each window of the built page in headless
// Chromium, against two reference pages served the same way: one whose script renders one
// element (the ratio is what each window costs over a bare module script), and React's floor,
// React 19 loaded and one element rendered (the ratio is what each window adds beyond React).
// Medians of several runs each, screens and references interleaved so that a change in the
// machine's load hits all alike. Also lists the scripts each screen downloaded: a window must
// load only its own view's code, and the first screen only the code it shows.
// With BENCH_BASE_DIST naming another build's dist folder (an earlier commit's), each screen of
// that build is measured too, interleaved in the same runs, so a before and after share the load.
// BENCH_DIST names the dist folder to measure in place of web/dist.
import { mkdtempSync, mkdirSync, rmSync, writeFileSync } from "node:fs";
import { cpus, loadavg, tmpdir } from "node:os";
import { join } from "node:path";
import { launchBrowser, newContext, serveDist } from "../e2e/browser/support.mjs";
import { buildReactFloor } from "./react-floor/build.mjs";

const RUNS = Number(process.env.RUNS ?? 15);

// Each screen is ready when its selector first matches. The cases list counts from its screen
// (head, filter, empty list) and, apart, from its rows, which the sample backend answers after
// its fixed 120 ms.
const screens = [
  { name: "sign-in screen", query: "?stage=signin", ready: ".launch h1" },
  { name: "cases list", query: "", ready: ".cases" },
  { name: "cases list with rows", query: "", ready: ".case-row.sel" },
  { name: "case window", query: "?view=case&matter=sample-calder-freight", ready: "#root > *" },
  { name: "item window", query: "?view=item&matter=sample-calder-freight&kind=fact&id=f1", ready: "#root > *" },
  { name: "settings", query: "?view=prefs", ready: "#root > *" },
  { name: "new case", query: "?view=newcase", ready: "#root > *" },
];

const reference = mkdtempSync(join(tmpdir(), "ozt-bench-ref-"));
mkdirSync(join(reference, "assets"));
writeFileSync(
  join(reference, "index.html"),
  '<!doctype html><html lang="en"><head><meta charset="UTF-8" /><title>ref</title>' +
    '<script type="module" crossorigin src="/assets/ref.js"></script></head><body><div id="root"></div></body></html>',
);
writeFileSync(join(reference, "assets", "ref.js"), 'document.getElementById("root").append(document.createElement("div"));\n');

// Records when the selector first matches, in milliseconds since navigation start, and settles
// window.__firstViewShown then.
const marker = (selector) => {
  window.__firstViewShown = new Promise((resolve) => {
    new MutationObserver((_, observer) => {
      if (document.querySelector(selector)) {
        window.__firstView = performance.now();
        observer.disconnect();
        resolve(true);
      }
    }).observe(document, { childList: true, subtree: true });
  });
};

async function once(browser, url, ready) {
  const context = await newContext(browser);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send("Performance.enable");
  await page.addInitScript(marker, ready);
  await page.goto(url);
  // Waited for in the page's own world: page.waitForFunction first injects Playwright's helper
  // script, some 15 ms of main-thread work that lands inside the measured time of a page whose
  // load event comes before its first screen, and after it for the floor's.
  await cdp.send("Runtime.evaluate", { expression: "window.__firstViewShown", awaitPromise: true });
  // The scripts asked for before the first screen showed: code fetched afterwards, while the
  // window idles, is not the first screen's.
  const { ms, fetched } = await page.evaluate(() => ({
    ms: window.__firstView,
    fetched: performance
      .getEntriesByType("resource")
      .filter((e) => e.startTime <= window.__firstView && new URL(e.name).pathname.endsWith(".js"))
      .map((e) => ({ path: new URL(e.name).pathname, bytes: e.decodedBodySize })),
  }));
  const scripts = new Set(fetched.map((f) => f.path.replace(/-[\w-]{8}\.js$/, ".js")));
  const bytes = fetched.reduce((sum, f) => sum + f.bytes, 0);
  // The renderer's main-thread work so far: unlike the wall time it hardly grows when other
  // programs load the machine.
  const { metrics } = await cdp.send("Performance.getMetrics");
  const busy = 1000 * (metrics.find((m) => m.name === "TaskDuration")?.value ?? NaN);
  await context.close();
  return { ms, busy, scripts: [...scripts].sort(), bytes };
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const app = await serveDist(process.env.BENCH_DIST ?? undefined);
const ref = await serveDist(reference);
const react = await serveDist(await buildReactFloor());
const base = process.env.BENCH_BASE_DIST ? await serveDist(process.env.BENCH_BASE_DIST) : null;
const builds = base ? [{ label: "", server: app }, { label: "base ", server: base }] : [{ label: "", server: app }];
const browser = await launchBrowser();
try {
  const refUrl = `${ref.origin}/index.html`;
  const reactUrl = `${react.origin}/index.html`;
  for (let i = 0; i < 3; i++) await once(browser, refUrl, "#root > *"); // warm the browser's own caches
  const times = { reference: [], react: [] };
  const busy = { reference: [], react: [] };
  const loaded = {};
  const measured = builds.flatMap((b) => screens.map((s) => ({ ...s, name: b.label + s.name, origin: b.server.origin })));
  for (const s of measured) [times[s.name], busy[s.name]] = [[], []];
  for (let run = 0; run < RUNS; run++) {
    const r = await once(browser, refUrl, "#root > *");
    times.reference.push(r.ms);
    busy.reference.push(r.busy);
    const f = await once(browser, reactUrl, "#root > *");
    times.react.push(f.ms);
    busy.react.push(f.busy);
    for (const s of measured) {
      const { ms, busy: work, scripts, bytes } = await once(browser, `${s.origin}/index.html${s.query}`, s.ready);
      times[s.name].push(ms);
      busy[s.name].push(work);
      loaded[s.name] = { scripts, bytes };
    }
  }
  const refMs = median(times.reference);
  const refBusy = median(busy.reference);
  const reactMs = median(times.react);
  const reactBusy = median(busy.react);
  console.log(`load average ${loadavg()[0].toFixed(1)} on ${cpus().length} cores`);
  console.log(`reference (one element), median of ${RUNS}: ${refMs.toFixed(1)} ms, main thread ${refBusy.toFixed(1)} ms`);
  console.log(
    `React floor (React 19, one element): ${reactMs.toFixed(1)} ms, ratio ${(reactMs / refMs).toFixed(2)}; ` +
      `main thread ${reactBusy.toFixed(1)} ms, ratio ${(reactBusy / refBusy).toFixed(2)}`,
  );
  for (const s of measured) {
    const ms = median(times[s.name]);
    const work = median(busy[s.name]);
    console.log(
      `${s.name}: ${ms.toFixed(1)} ms, ratio ${(ms / refMs).toFixed(2)}, over React ${(ms / reactMs).toFixed(2)}; ` +
        `main thread ${work.toFixed(1)} ms, ratio ${(work / refBusy).toFixed(2)}, over React ${(work / reactBusy).toFixed(2)}; ` +
        `${(loaded[s.name].bytes / 1000).toFixed(1)} kB of script: ${loaded[s.name].scripts.join(" ")}`,
    );
  }
} finally {
  await browser.close();
  await app.close();
  await ref.close();
  await react.close();
  await base?.close();
  rmSync(reference, { recursive: true, force: true });
}
