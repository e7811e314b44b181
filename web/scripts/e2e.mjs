// Runs the browser end-to-end tests of e2e/browser against web/dist (built beforehand) and ends
// with one line "N passed, N failed"; exits non-zero when any failed.
import { spawnSync } from "node:child_process";
import {
  existsSync,
  mkdtempSync,
  readdirSync,
  readFileSync,
  rmSync,
} from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";

const testsDir = fileURLToPath(new URL("../../e2e/browser", import.meta.url));
const dist = fileURLToPath(new URL("../dist/index.html", import.meta.url));
if (!existsSync(dist)) {
  console.log("web/dist is missing: run npm run build first");
  console.log("0 passed, 1 failed");
  process.exit(1);
}
const files = readdirSync(testsDir)
  .filter((name) => name.endsWith(".test.mjs"))
  .map((name) => join(testsDir, name));
const dir = mkdtempSync(join(tmpdir(), "ozt-e2e-report-"));
const tap = join(dir, "report.tap");
const run = spawnSync(
  process.execPath,
  [
    "--test",
    "--test-concurrency=1",
    "--test-reporter=spec",
    "--test-reporter-destination=stdout",
    "--test-reporter=tap",
    `--test-reporter-destination=${tap}`,
    ...files,
  ],
  { stdio: "inherit" },
);
let passed = 0;
let failed = 0;
try {
  const report = readFileSync(tap, "utf8");
  passed = Number(/^# pass (\d+)$/m.exec(report)?.[1] ?? 0);
  failed = Number(/^# fail (\d+)$/m.exec(report)?.[1] ?? 1);
} catch {
  failed = 1;
}
rmSync(dir, { recursive: true, force: true });
if (run.status !== 0 && failed === 0) failed = 1;
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed > 0 ? 1 : 0);
