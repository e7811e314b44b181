import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  installFakeShell,
  removeFakeShell,
  type FakeShell,
} from "../../shared/testing/fakeShell";

const MATTER = "m-1";
const ROOT = "/cases/Smith";
const SHA = "a".repeat(64);
const added = (over: object = {}) => ({
  relativePath: "Evidence/scan.pdf",
  filename: "scan.pdf",
  size: 10,
  sha256: SHA,
  inPlace: false,
  ...over,
});

describe("mimeForName", () => {
  it.each([
    ["scan.PDF", "application/pdf"],
    ["photo.jpeg", "image/jpeg"],
    [
      "brief.final.docx",
      "application/vnd.openxmlformats-officedocument.wordprocessingml.document",
    ],
    ["README", "application/octet-stream"],
    ["pdf", "application/pdf"], // no dot: the whole name is looked up
    ["archive.tar.gz", "application/octet-stream"],
    ["toString", "application/octet-stream"],
  ])("gives %s the type %s", async (name, want) => {
    const { mimeForName } = await import("./caseFolder");
    expect(mimeForName(name)).toBe(want);
  });
});

describe("the case-folder bridge outside the shell", () => {
  it("answers every operation without a command", async () => {
    vi.resetModules();
    const bridge = await import("./caseFolder");
    const { openFirmDriveFile } = await import("./openFirmDriveFile");
    bridge.setCaseFolder(MATTER, ROOT);
    expect(bridge.caseFolderSupported()).toBe(false);
    expect(await bridge.chooseCaseFolder()).toBeNull();
    expect(await bridge.caseFolderStatus(ROOT)).toEqual({
      online: false,
      writable: false,
      files: 0,
      bytes: 0,
    });
    expect(await bridge.caseFolderText(MATTER, "a.txt")).toBe("");
    expect(await bridge.caseFolderFingerprint(MATTER, "a.txt")).toBeNull();
    expect(await bridge.caseFolderPath(MATTER, "a.txt")).toBeNull();
    expect(await bridge.readCaseFolderFile(MATTER, "a.txt")).toBeNull();
    await expect(
      bridge.revealInCaseFolder(MATTER, "a.txt"),
    ).resolves.toBeUndefined();
    await expect(
      bridge.writeCaseFolderFile(MATTER, "a.txt", "x"),
    ).rejects.toMatchObject({
      message: "This case’s folder isn’t set on this computer.",
    });
    await expect(
      bridge.addToFirmDrive(MATTER, "/tmp/a.pdf", {
        custodian: "",
        source: "",
      }),
    ).rejects.toMatchObject({
      message: "The firm drive needs the desktop app.",
    });
    await expect(
      bridge.addToFirmDrive("other", "/tmp/a.pdf", {
        custodian: "",
        source: "",
      }),
    ).rejects.toMatchObject({
      message: "Choose this case’s folder on the firm drive first.",
    });
    expect(
      await openFirmDriveFile(MATTER, { id: "e1", path: "a.pdf", sha256: SHA }),
    ).toEqual({ state: "browser" });
    expect(await bridge.requestOriginalUpload(MATTER, "cal-0103")).toEqual({
      notified: 2,
    });
  });

  it("remembers a folder per case and counts every change", async () => {
    vi.resetModules();
    const bridge = await import("./caseFolder");
    const before = bridge.caseFolderVersion.get();
    bridge.setCaseFolder(MATTER, ROOT);
    expect(bridge.getCaseFolder(MATTER)).toBe(ROOT);
    expect(localStorage.getItem(`zr.drive.${MATTER}`)).toBe(ROOT);
    bridge.setCaseFolder(MATTER, null);
    expect(bridge.getCaseFolder(MATTER)).toBeNull();
    window.dispatchEvent(
      new StorageEvent("storage", { key: "zr.drive.other" }),
    );
    window.dispatchEvent(new StorageEvent("storage", { key: "zr.theme" }));
    expect(bridge.caseFolderVersion.get()).toBe(before + 3);
  });
});

describe("the case-folder bridge inside the shell", () => {
  let shell: FakeShell;
  let bridge: typeof import("./caseFolder");

  beforeEach(async () => {
    shell = installFakeShell("case-m-1");
    bridge = await import("./caseFolder");
  });
  afterEach(removeFakeShell);

  const commands = () => shell.calls.map((c) => c.cmd);

  it("answers the browser's fixed answers for a case without a folder", async () => {
    expect(await bridge.caseFolderText(MATTER, "a.txt")).toBe("");
    expect(await bridge.readCaseFolderFile(MATTER, "a.txt")).toBeNull();
    expect(await bridge.caseFolderPath(MATTER, "a.txt")).toBeNull();
    expect(await bridge.caseFolderFingerprint(MATTER, "a.txt")).toBeNull();
    await expect(
      bridge.writeCaseFolderFile(MATTER, "a.txt", "x"),
    ).rejects.toMatchObject({
      message: "This case’s folder isn’t set on this computer.",
    });
    expect(commands()).toEqual([]);
  });

  it("gives the stored root to each file command", async () => {
    bridge.setCaseFolder(MATTER, ROOT);
    shell.commands.set("drive_read", () => null);
    shell.commands.set("drive_text", () => "text");
    shell.commands.set("drive_write", () => null);
    expect(
      await bridge.readCaseFolderFile(MATTER, "Composer/d.json"),
    ).toBeNull();
    expect(await bridge.caseFolderText(MATTER, "a.docx")).toBe("text");
    await bridge.writeCaseFolderFile(MATTER, "Composer/d.json", "{}");
    expect(shell.calls).toEqual([
      {
        cmd: "drive_read",
        args: { root: ROOT, relativePath: "Composer/d.json" },
      },
      { cmd: "drive_text", args: { root: ROOT, relativePath: "a.docx" } },
      {
        cmd: "drive_write",
        args: { root: ROOT, relativePath: "Composer/d.json", text: "{}" },
      },
    ]);
  });

  it("chooses a folder through the dialog and remembers it; a cancel asks nothing more", async () => {
    let picked: unknown = null;
    shell.ops.set("dialog.open", () => picked);
    shell.commands.set("drive_allow", () => null);
    expect(await bridge.chooseCaseFolder()).toBeNull();
    expect(commands()).toEqual([]);
    picked = ROOT;
    expect(await bridge.chooseCaseFolder()).toBe(ROOT);
    expect(shell.shellCalls.at(-1)).toEqual({
      op: "dialog.open",
      args: {
        directory: true,
        multiple: false,
        title: "Choose the Case Folder",
        acceptLabel: "Use as Case Folder",
      },
    });
    expect(shell.calls).toEqual([{ cmd: "drive_allow", args: { root: ROOT } }]);
    shell.commands.set("drive_allow", () => {
      throw {
        status: 0,
        code: "offline",
        message: "The case folder isn't reachable.",
      };
    });
    await expect(bridge.chooseCaseFolder()).rejects.toMatchObject({
      code: "offline",
    });
  });

  it("reads a root not allowed in this run as unreachable, and passes other failures on", async () => {
    shell.commands.set("drive_status", () => {
      throw { status: 0, code: "not_chosen", message: "Choose it first." };
    });
    expect(await bridge.caseFolderStatus(ROOT)).toEqual({
      online: false,
      writable: false,
      files: 0,
      bytes: 0,
    });
    shell.commands.set("drive_status", () => {
      throw { status: 0, code: "drive", message: "The task failed." };
    });
    await expect(bridge.caseFolderStatus(ROOT)).rejects.toMatchObject({
      code: "drive",
    });
  });

  describe("adding a file in place, live", () => {
    let posted: unknown[];
    let answer: () => unknown;
    beforeEach(() => {
      localStorage.setItem("zr.backend", "live");
      bridge.setCaseFolder(MATTER, ROOT);
      posted = [];
      shell.commands.set("drive_add", () => added());
      shell.commands.set("api_request", (args) => {
        posted.push(args);
        return answer();
      });
    });

    it("copies the file, then registers it with trimmed fields and its type", async () => {
      answer = () => ({ id: "e9", code: "CAL-0299" });
      const result = await bridge.addToFirmDrive(MATTER, "/home/u/scan.pdf", {
        custodian: "  Jo Calder ",
        source: "   ",
      });
      expect(result).toEqual({ code: "CAL-0299", duplicateOf: null });
      expect(shell.calls[0]).toEqual({
        cmd: "drive_add",
        args: { root: ROOT, subfolder: "Evidence", file: "/home/u/scan.pdf" },
      });
      expect(posted).toEqual([
        {
          method: "POST",
          path: "/api/v1/matters/m-1/evidence/register",
          body: {
            filename: "scan.pdf",
            size: 10,
            sha256: SHA,
            mimeType: "application/pdf",
            relativePath: "Evidence/scan.pdf",
            custodian: "Jo Calder",
          },
        },
      ]);
    });

    const refusal = (duplicateOf?: object) => () => {
      throw {
        status: 409,
        code: "duplicate",
        message: "Already in evidence.",
        ...(duplicateOf ? { duplicateOf } : {}),
      };
    };
    it.each([
      {
        name: "a refusal naming the row",
        reply: refusal({ id: "e3", code: "CAL-0203" }),
        want: { code: "CAL-0203", duplicateOf: "e3" },
      },
      {
        name: "a refusal naming none",
        reply: refusal(),
        want: { code: null, duplicateOf: "screened" },
      },
      {
        name: "an answer naming the row",
        reply: () => ({ code: "CAL-0203", duplicateOf: "e3" }),
        want: { code: "CAL-0203", duplicateOf: "e3" },
      },
    ])("answers a duplicate from $name", async ({ reply, want }) => {
      answer = reply;
      expect(
        await bridge.addToFirmDrive(MATTER, "/home/u/scan.pdf", {
          custodian: "",
          source: "",
        }),
      ).toEqual(want);
    });

    it("passes another refusal on", async () => {
      answer = () => {
        throw { status: 403, code: "forbidden", message: "Not yours." };
      };
      await expect(
        bridge.addToFirmDrive(MATTER, "/a.pdf", { custodian: "", source: "" }),
      ).rejects.toMatchObject({ code: "forbidden" });
    });

    it("registers an earlier copy again instead of copying a second time, unless the folder changed", async () => {
      answer = () => ({ code: "CAL-0300" });
      const placed = {
        root: ROOT,
        added: added({
          relativePath: "Evidence/scan (2).pdf",
          filename: "scan (2).pdf",
        }),
      };
      await bridge.addToFirmDrive(
        MATTER,
        "/a.pdf",
        { custodian: "", source: "" },
        { placed },
      );
      expect(commands()).toEqual(["api_request"]);
      expect(posted[0]).toMatchObject({
        body: {
          relativePath: "Evidence/scan (2).pdf",
          filename: "scan (2).pdf",
        },
      });
      const heard = vi.fn();
      await bridge.addToFirmDrive(
        MATTER,
        "/a.pdf",
        { custodian: "", source: "" },
        { placed: { ...placed, root: "/old" }, onPlaced: heard },
      );
      expect(commands()).toEqual(["api_request", "drive_add", "api_request"]);
      expect(heard).toHaveBeenCalledWith({ root: ROOT, added: added() });
    });
  });

  it("registers with the sample case, which knows a fingerprint it already holds", async () => {
    vi.useFakeTimers();
    try {
      const { sampleState } = await import("../../shared/sample"); // the copy the bridge loaded
      bridge.setCaseFolder(MATTER, ROOT);
      const known = sampleState().case.evidence.find(
        (r) => r.code === "CAL-0201",
      )!;
      shell.commands.set("drive_add", () => added({ sha256: known.sha256 }));
      const dup = bridge.addToFirmDrive(MATTER, "/a.pdf", {
        custodian: "",
        source: "",
      });
      await vi.advanceTimersByTimeAsync(200);
      expect(await dup).toEqual({ code: "CAL-0201", duplicateOf: known.id });
      shell.commands.set("drive_add", () => added({ sha256: "f".repeat(64) }));
      const fresh = bridge.addToFirmDrive(MATTER, "/a.pdf", {
        custodian: "Priya",
        source: "",
      });
      await vi.advanceTimersByTimeAsync(200);
      const answer = await fresh;
      expect(answer.duplicateOf).toBeNull();
      expect(sampleState().case.evidence.at(-1)).toMatchObject({
        code: answer.code,
        location: "FIRM_DRIVE",
        path: "Evidence/scan.pdf",
        custodian: "Priya",
      });
    } finally {
      vi.useRealTimers();
    }
  });
});
