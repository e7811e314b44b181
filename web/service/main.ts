// Starts the local service: `npm run --silent service -- [--port N] [--min-desktop V]
// [--expires-in S] [--pace P] [--case-folder DIR]`. Prints "listening <origin>" once it listens,
// then one line per request; stops on SIGINT or SIGTERM. DIR receives the sample case's folder.
import { parseArgs } from "node:util";
import { startLocalService } from "./server";

const { values } = parseArgs({
  options: {
    port: { type: "string", default: "0" },
    "min-desktop": { type: "string" },
    "expires-in": { type: "string" },
    pace: { type: "string" },
    "case-folder": { type: "string" },
  },
});

function count(text: string | undefined, name: string): number | undefined {
  if (text === undefined) return undefined;
  const value = Number(text);
  if (!Number.isFinite(value) || value < 0) {
    console.error(`local service: --${name} takes a number, not “${text}”`);
    process.exit(2);
  }
  return value;
}

const service = await startLocalService({
  port: count(values.port, "port"),
  minDesktopVersion: values["min-desktop"],
  expiresIn: count(values["expires-in"], "expires-in"),
  pace: count(values.pace, "pace"),
  caseFolder: values["case-folder"],
  log: (line) => console.log(line),
}).catch((error: unknown) => {
  const code = (error as { code?: unknown } | null)?.code;
  if (code === "EADDRINUSE")
    console.error(
      `local service: port ${values.port} on 127.0.0.1 is taken (is another local service running?)`,
    );
  else
    console.error(
      `local service: cannot listen: ${error instanceof Error ? error.message : String(error)}`,
    );
  process.exit(1);
});

console.log(`listening ${service.origin}`);
for (const signal of ["SIGINT", "SIGTERM"] as const)
  process.once(signal, () => {
    void service.close().then(() => process.exit(0));
  });
