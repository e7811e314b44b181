// The evidence list of a case with 10,000 rows on the sample backend, in headless Chromium:
// time to the first paint of the list and to the paint after re-sorting it by a column, each
// against the same rows written as a plain HTML table in the same run. Median of RUNS pages each,
// list and table pages taking turns. Needs web/node_modules (npm ci in web/).
import { launchBrowser, newContext, serveDist } from "../e2e/browser/support.mjs";
import { buildBenchPage } from "./page-build.mjs";

const RUNS = Number(process.env.RUNS ?? 5);

const out = await buildBenchPage("evidence-list", "height:100vh");

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const server = await serveDist(out);
const browser = await launchBrowser();
const results = { list: [], table: [] };
try {
  for (let i = 0; i < RUNS; i++) {
    for (const kind of i % 2 === 0 ? ["list", "table"] : ["table", "list"]) {
      const context = await newContext(browser);
      const page = await context.newPage();
      page.on("pageerror", (e) => console.error(e));
      await page.goto(`${server.origin}/index.html`);
      await page.waitForFunction(() => window.__bench !== undefined);
      const count = await page.evaluate(() => window.__bench.prepare());
      if (count !== 10_000) throw new Error(`the sample case held ${count} rows`);
      results[kind].push(await page.evaluate((k) => window.__bench[k](), kind));
      await context.close();
    }
  }
} finally {
  await browser.close();
  await server.close();
}

const figure = (kind, what) => median(results[kind].map((r) => r[what]));
for (const what of ["paint", "sort"]) {
  const list = figure("list", what);
  const table = figure("table", what);
  const name = what === "paint" ? "first paint" : "re-sort   ";
  console.log(`${name}: list ${list.toFixed(1)} ms, plain table ${table.toFixed(1)} ms, ratio ${(list / table).toFixed(3)} (median of ${RUNS})`);
}
console.log(`rows in the DOM: list ${results.list[0].shown}, plain table ${results.table[0].shown}`);
