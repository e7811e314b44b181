// Builds a benchmark's own page (bench/<name>/page.tsx) into bench/out/<name> with the web
// interface's packages, minified as production, with an index.html that loads it; the folder,
// ready for serveDist. Needs web/node_modules (npm ci in web/).
import { mkdirSync, rmSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { fileURLToPath } from "node:url";

const require = createRequire(new URL("../web/package.json", import.meta.url));
const { build } = require("esbuild");

/** `rootStyle` is put on the page's #root as it stands (for example "height:100vh"). */
export async function buildBenchPage(name, rootStyle = "") {
  const out = fileURLToPath(new URL(`./out/${name}`, import.meta.url));
  rmSync(out, { recursive: true, force: true });
  mkdirSync(out, { recursive: true });
  await build({
    entryPoints: { page: fileURLToPath(new URL(`./${name}/page.tsx`, import.meta.url)) },
    bundle: true,
    format: "esm",
    minify: true,
    jsx: "automatic",
    outdir: out,
    nodePaths: [fileURLToPath(new URL("../web/node_modules", import.meta.url))],
    define: { "process.env.NODE_ENV": '"production"' },
    logLevel: "error",
  });
  const root = rootStyle ? `<div id="root" style="${rootStyle}"></div>` : '<div id="root"></div>';
  writeFileSync(
    `${out}/index.html`,
    '<!doctype html><html lang="en"><head><meta charset="UTF-8" /><title>bench</title>' +
      '<link rel="stylesheet" href="/page.css" /><script type="module" src="/page.js"></script></head>' +
      `<body>${root}</body></html>`,
  );
  return out;
}
