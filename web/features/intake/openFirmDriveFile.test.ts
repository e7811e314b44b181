import { afterEach, beforeEach, describe, expect, it } from "vitest";
import {
  installFakeShell,
  removeFakeShell,
  type FakeShell,
} from "../../shared/testing/fakeShell";

const MATTER = "m-1";
const ROOT = "/cases/Smith";
const SHA = "a".repeat(64);
const OTHER = "b".repeat(64);
const ITEM = { id: "ev/7", path: "Evidence/scan one.pdf", sha256: SHA };
const URL = `asset://localhost/${encodeURIComponent("/cases/Smith/Evidence/scan one.pdf")}`;
const DAY = 86_400_000;

describe("opening a firm-drive file", () => {
  let shell: FakeShell;
  let open: typeof import("./openFirmDriveFile").openFirmDriveFile;
  let found: string | (() => never);
  let check: "OPEN" | "DAILY";
  let requests: { method: unknown; path: unknown; body: unknown }[];

  beforeEach(async () => {
    shell = installFakeShell("case-m-1");
    localStorage.setItem("zr.backend", "live");
    ({ openFirmDriveFile: open } = await import("./openFirmDriveFile"));
    (await import("./caseFolder")).setCaseFolder(MATTER, ROOT);
    found = SHA;
    check = "OPEN";
    requests = [];
    shell.commands.set("drive_status", () => ({
      online: true,
      writable: true,
      files: 3,
      bytes: 30,
    }));
    shell.commands.set("drive_allow", () => null);
    shell.commands.set("drive_path", (a) => `${a.root}/${a.relativePath}`);
    shell.commands.set("drive_fingerprint", () =>
      typeof found === "string" ? found : found(),
    );
    shell.commands.set("api_request", (a) => {
      requests.push({ method: a.method, path: a.path, body: a.body });
      if (String(a.path).endsWith("/files-settings"))
        return {
          allowFirmDrive: true,
          defaultFileLocation: "FIRM_DRIVE",
          composerDraftLocation: "FIRM_DRIVE",
          aiOnLocalFiles: true,
          fingerprintCheck: check,
        };
      return null;
    });
  });
  afterEach(removeFakeShell);

  const hashes = () =>
    shell.calls.filter((c) => c.cmd === "drive_fingerprint").length;
  const reports = () =>
    requests.filter((r) => String(r.path).endsWith("/fingerprint-mismatch"));

  it("answers no-folder, and missing for an item without a path before asking the folder", async () => {
    expect(await open("other-case", ITEM)).toEqual({ state: "no-folder" });
    expect(await open(MATTER, { ...ITEM, path: null })).toEqual({
      state: "missing",
    });
    expect(shell.calls).toEqual([]);
  });

  it.each([
    { name: "an unreachable folder", code: "offline" },
    { name: "a folder not allowed in this run", code: "not_chosen" },
  ])("answers offline for $name", async ({ code }) => {
    shell.commands.set("drive_allow", () => {
      throw { status: 0, code, message: "x" };
    });
    expect(await open(MATTER, ITEM)).toEqual({ state: "offline" });
    expect(hashes()).toBe(0);
  });

  it("answers missing when the file cannot be hashed", async () => {
    found = () => {
      throw {
        status: 404,
        code: "missing",
        message: "The file isn't in the case folder any more.",
      };
    };
    expect(await open(MATTER, ITEM)).toEqual({ state: "missing" });
  });

  it("answers ok with the asset address, keeps the root in the saved list and remembers the match", async () => {
    expect(await open(MATTER, ITEM, () => 5_000)).toEqual({
      state: "ok",
      url: URL,
    });
    // The settings are read alongside the folder check, the address alongside the hash; the
    // file is touched only after the folder is known to be there and allowed. The folder is
    // never walked: an opening costs the same in a folder of any size.
    expect(shell.calls.map((c) => c.cmd)).toEqual([
      "api_request",
      "drive_allow",
      "drive_path",
      "drive_fingerprint",
    ]);
    expect(
      JSON.parse(localStorage.getItem(`zr.fingerprints.${MATTER}`)!),
    ).toEqual({ [ITEM.id]: { sha256: SHA, at: 5_000 } });
    expect(reports()).toEqual([]);
  });

  it("answers changed with the address and sends one unawaited report per opening", async () => {
    found = OTHER;
    let settle!: () => void;
    shell.commands.set("api_request", (a) => {
      requests.push({ method: a.method, path: a.path, body: a.body });
      if (String(a.path).endsWith("/fingerprint-mismatch"))
        return new Promise(
          (_, reject) =>
            (settle = () => reject({ code: "x", message: "down" })),
        );
      return null; // no settings: every opening hashes
    });
    const first = await open(MATTER, ITEM); // answers although the report has not settled
    expect(first).toEqual({ state: "changed", url: URL, found: OTHER });
    settle();
    await open(MATTER, ITEM);
    expect(reports()).toEqual([
      {
        method: "POST",
        path: "/api/v1/matters/m-1/evidence/ev%2F7/fingerprint-mismatch",
        body: { found: OTHER },
      },
      {
        method: "POST",
        path: "/api/v1/matters/m-1/evidence/ev%2F7/fingerprint-mismatch",
        body: { found: OTHER },
      },
    ]);
    expect(localStorage.getItem(`zr.fingerprints.${MATTER}`)).toBeNull();
  });

  it("trusts a daily match for less than 24 hours, and never a fingerprint the service changed", async () => {
    check = "DAILY";
    await open(MATTER, ITEM, () => 1_000);
    expect(await open(MATTER, ITEM, () => 1_000 + DAY - 1)).toEqual({
      state: "ok",
      url: URL,
    });
    expect(hashes()).toBe(1);
    await open(MATTER, ITEM, () => 1_000 + DAY);
    expect(hashes()).toBe(2);
    found = OTHER;
    expect(
      await open(MATTER, { ...ITEM, sha256: OTHER }, () => 1_000 + DAY + 1),
    ).toEqual({ state: "ok", url: URL });
    expect(hashes()).toBe(3);
  });

  it("hashes at every opening when the check is OPEN", async () => {
    await open(MATTER, ITEM);
    await open(MATTER, ITEM);
    expect(hashes()).toBe(2);
  });

  it.each(["drive_allow", "drive_path"])(
    "rejects with the failure of %s",
    async (cmd) => {
      shell.commands.set(cmd, () => {
        throw { status: 0, code: "drive", message: "Input/output error" };
      });
      await expect(open(MATTER, ITEM)).rejects.toMatchObject({
        code: "drive",
      });
    },
  );
});

describe("the fingerprint memory", () => {
  it("reads an unreadable value as empty and merges new entries", async () => {
    const memory = await import("./fingerprints");
    // As its caller has before it reads.
    await (
      await import("../../shared/contract/schemaLibrary")
    ).loadSchemaLibrary();
    localStorage.setItem("zr.fingerprints.m", "{not json");
    expect(memory.fingerprintFresh("m", "e1", SHA, 0)).toBe(false);
    memory.recordFingerprint("m", "e1", SHA, 10);
    memory.recordFingerprint("m", "__proto__", OTHER, 20);
    expect(memory.fingerprintFresh("m", "e1", SHA, 11)).toBe(true);
    expect(memory.fingerprintFresh("m", "__proto__", OTHER, 21)).toBe(true);
    expect(memory.fingerprintFresh("m", "e1", OTHER, 11)).toBe(false);
  });
});
