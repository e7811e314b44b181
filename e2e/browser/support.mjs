// Shared pieces of the browser end-to-end tests: a static server for web/dist with the page's
// content-security policy, and Debian's Chromium driven by playwright-core (never a downloaded
// browser). playwright-core resolves from web/, where npm installed it.
import { readFileSync, statSync } from "node:fs";
import { createServer } from "node:http";
import { createRequire } from "node:module";
import { extname, join, normalize, sep } from "node:path";
import { after, before } from "node:test";
import { fileURLToPath } from "node:url";

const require = createRequire(new URL("../../web/package.json", import.meta.url));
const { chromium } = require("playwright-core");

export const distDir = fileURLToPath(new URL("../../web/dist", import.meta.url));

// The policy the program attaches to the page, less the shell's own protocols.
export const policy = [
  "default-src 'self'",
  "img-src 'self' data: blob:",
  "style-src 'self' 'unsafe-inline'",
  "font-src 'self' data:",
  "script-src 'self'",
  "connect-src 'self'",
  "worker-src 'self'",
].join("; ");

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".svg": "image/svg+xml",
};

/** Serves a folder (web/dist unless told) on 127.0.0.1 at a free port; resolves with its origin and a close function. */
export function serveDist(root = distDir) {
  const server = createServer((req, res) => {
    const path = decodeURIComponent(new URL(req.url, "http://x").pathname);
    const file = normalize(join(root, path === "/" ? "index.html" : path));
    if (!file.startsWith(root + sep) || !statSync(file, { throwIfNoEntry: false })?.isFile()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, {
      "content-type": types[extname(file)] ?? "application/octet-stream",
      "content-security-policy": policy,
      "cache-control": "no-store",
    });
    res.end(readFileSync(file));
  });
  return new Promise((resolve) => {
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      resolve({ origin: `http://127.0.0.1:${port}`, close: () => new Promise((r) => server.close(r)) });
    });
  });
}

const chromiumArgs = [
  "--headless",
  "--no-sandbox",
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
];

/**
 * Debian's Chromium. Playwright starts it with a fresh temporary profile (its own
 * --user-data-dir) and removes that profile when the browser closes.
 */
export function launchBrowser() {
  return chromium.launch({ executablePath: "/usr/bin/chromium", headless: true, args: chromiumArgs });
}

/** A fresh context: its own storage, shared by the tabs opened in it. */
export function newContext(browser, options = {}) {
  return browser.newContext({ viewport: { width: 1000, height: 700 }, ...options });
}

/** A new tab that records console errors, page errors and script requests. */
export async function openPage(context, url) {
  const page = await context.newPage();
  const problems = [];
  const scripts = [];
  page.on("console", (m) => m.type() === "error" && !m.text().startsWith("Failed to load resource") && problems.push(m.text()));
  // The page names no icon, so the browser's own favicon request may miss.
  page.on("response", (r) => r.status() >= 400 && !r.url().endsWith("/favicon.ico") && problems.push(`${r.status()} ${r.url()}`));
  page.on("pageerror", (e) => problems.push(String(e)));
  page.on("request", (r) => r.resourceType() === "script" && scripts.push(new URL(r.url()).pathname));
  await page.goto(url);
  await page.waitForSelector("#root > *");
  return { page, problems, scripts };
}

export const rootTheme = (page) => page.evaluate(() => document.documentElement.getAttribute("data-theme"));
export const bodyColour = (page) => page.evaluate(() => getComputedStyle(document.body).backgroundColor);

const axeSource = readFileSync(require.resolve("axe-core/axe.min.js"), "utf8");

/**
 * Audits what the page shows now with axe-core against WCAG 2.1 A and AA; resolves with the
 * serious and critical findings, each as "rule: target (summary)", so a test can assert [].
 * The script is added to the page as a DevTools evaluation, which the page's policy does not block.
 */
export async function auditPage(page, { include } = {}) {
  if (!(await page.evaluate(() => "axe" in window))) await page.evaluate(axeSource);
  const results = await page.evaluate(
    (context) =>
      window.axe.run(context ?? document, {
        runOnly: { type: "tag", values: ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa"] },
        resultTypes: ["violations"],
      }),
    include ?? null,
  );
  return results.violations
    .filter((v) => v.impact === "serious" || v.impact === "critical")
    .flatMap((v) => v.nodes.map((n) => `${v.id}: ${n.target.join(" ")} (${n.failureSummary?.split("\n")[1]?.trim() ?? v.help})`));
}

/**
 * One server of web/dist and one Chromium for a whole test file, started and stopped by the
 * file's before and after hooks: read `server` and `browser` off the answer inside the tests.
 */
export function useServerAndBrowser() {
  const shared = { server: null, browser: null };
  before(async () => {
    shared.server = await serveDist();
    shared.browser = await launchBrowser();
  });
  after(async () => {
    await shared.browser?.close();
    await shared.server?.close();
  });
  return shared;
}
