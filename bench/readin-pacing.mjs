// Frame pacing of the reading playback in headless Chromium: the reading view plays a recording
// of 400 events to the end, and the share of its 60 ms ticks that fire more than one frame
// (1000/60 ms) late is set against an empty 60 ms loop run for as long, in the same browser.
// Also prints what a tick costs with the render it causes, to tell slow work from a busy machine.
// Pages take turns, RUNS of each (3 unless told). Needs web/node_modules (npm ci in web/).
import { launchBrowser, newContext, serveDist } from "../e2e/browser/support.mjs";
import { buildBenchPage } from "./page-build.mjs";

const RUNS = Number(process.env.RUNS ?? 3);
const FRAME = 1000 / 60;

const out = await buildBenchPage("readin-pacing");

/** Gaps between consecutive firings, less the 60 ms asked for. */
const lateness = (times) => times.slice(1).map((t, i) => t - times[i] - 60);
const share = (late) => late.filter((l) => l > FRAME).length / late.length;
const percentile = (xs, p) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(xs.length * p))];

const server = await serveDist(out);
const browser = await launchBrowser();
const late = { playback: [], empty: [] };
const cost = { playback: [], empty: [] };
let lastLength = 30_000;
try {
  for (let i = 0; i < RUNS; i++) {
    for (const kind of i % 2 === 0 ? ["playback", "empty"] : ["empty", "playback"]) {
      const context = await newContext(browser);
      const page = await context.newPage();
      page.on("pageerror", (e) => console.error(e));
      await page.goto(`${server.origin}/index.html`);
      await page.waitForFunction(() => window.__bench !== undefined);
      const { fired, cost: spent } = await page.evaluate(([k, ms]) => window.__bench[k](ms), [kind, lastLength]);
      if (kind === "playback") lastLength = fired.at(-1) - fired[0];
      late[kind].push(...lateness(fired));
      cost[kind].push(...spent);
      await context.close();
    }
  }
} finally {
  await browser.close();
  await server.close();
}

for (const kind of ["playback", "empty"]) {
  const l = late[kind];
  console.log(
    `${kind.padEnd(8)}: ${l.length} ticks, ${(share(l) * 100).toFixed(2)}% late by more than a frame, ` +
      `lateness median ${percentile(l, 0.5).toFixed(1)} ms, p95 ${percentile(l, 0.95).toFixed(1)} ms, worst ${Math.max(...l).toFixed(1)} ms; ` +
      `tick with its render median ${percentile(cost[kind], 0.5).toFixed(1)} ms, p95 ${percentile(cost[kind], 0.95).toFixed(1)} ms`,
  );
}
const ratio = share(late.empty) > 0 ? (share(late.playback) / share(late.empty)).toFixed(2) : "n/a (the empty loop was never late)";
console.log(`late-tick share, playback over empty loop: ${ratio} (${RUNS} runs each)`);
