import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  installFakeShell,
  removeFakeShell,
  type FakeShell,
} from "../../shared/testing/fakeShell";

type Queue = typeof import("./uploadQueue");
const MATTER = "m-1";
const NO_FIELDS = { custodian: "", source: "" };

/** One native upload in flight, answered by the test. */
interface Call {
  id: string;
  args: Record<string, unknown>;
  answer(value: unknown): void;
  fail(error: unknown): void;
}

describe("the upload queue inside the shell, live", () => {
  let shell: FakeShell;
  let q: Queue;
  let calls: Call[];
  let notices: unknown[];

  beforeEach(async () => {
    shell = installFakeShell("case-m-1");
    localStorage.setItem("zr.backend", "live");
    calls = [];
    notices = [];
    shell.commands.set(
      "api_upload",
      (args) =>
        new Promise((resolve, reject) =>
          calls.push({
            id: String(args.id),
            args,
            answer: resolve,
            fail: reject,
          }),
        ),
    );
    shell.ops.set("notification.isPermissionGranted", () => true);
    shell.ops.set("notification.show", (args) => notices.push(args));
    vi.spyOn(document, "hasFocus").mockReturnValue(false);
    q = await import("./uploadQueue");
  });
  afterEach(() => {
    vi.restoreAllMocks();
    removeFakeShell();
  });

  const states = () => q.uploadList.get().map((i) => i.state);
  const settle = () => new Promise((r) => setTimeout(r, 0));
  const started = async (n: number) =>
    vi.waitFor(() => expect(calls).toHaveLength(n));
  const progress = (id: string, stage: string, sent = 0, total = 100) =>
    shell.dispatch("upload", { id, stage, sent, total });

  it("runs five files two at a time and notifies once, counting only the added ones", async () => {
    q.enqueueUploads(
      MATTER,
      ["/a/1.pdf", "/a/2.pdf", "/a/3.pdf", "/a/4.pdf", "C:\\x\\5.pdf"],
      { custodian: "Jo", source: "" },
    );
    expect(q.uploadList.get().map((i) => i.name)).toEqual([
      "1.pdf",
      "2.pdf",
      "3.pdf",
      "4.pdf",
      "5.pdf",
    ]);
    expect(q.uploadList.get().every((i) => /^up-\d+-\d+$/.test(i.id))).toBe(
      true,
    );
    await started(2);
    expect(states()).toEqual([
      "hashing",
      "hashing",
      "queued",
      "queued",
      "queued",
    ]);
    expect(calls[0]!.args).toEqual({
      id: calls[0]!.id,
      matterId: MATTER,
      file: "/a/1.pdf",
      fields: { custodian: "Jo", source: null },
    });
    calls[0]!.answer({ id: "e1", code: "CAL-0301" });
    await started(3);
    calls[1]!.answer({ code: "CAL-0203", duplicateOf: "cal-0203" });
    await started(4);
    calls[2]!.answer({ code: "CAL-0302" });
    await started(5);
    calls[3]!.answer({ code: "CAL-0303" });
    await settle();
    expect(notices).toEqual([]); // one is still running
    calls[4]!.answer({ code: "CAL-0304" });
    await vi.waitFor(() => expect(notices).toHaveLength(1));
    expect(notices[0]).toEqual({
      title: "Uploads finished",
      body: "4 files added to evidence",
    });
    expect(states()).toEqual(["done", "duplicate", "done", "done", "done"]);
    expect(q.uploadList.get()[1]!.code).toBe("CAL-0203");
  });

  it("sends no notification when the last item to end fails", async () => {
    q.enqueueUploads(MATTER, ["/a/1.pdf", "/a/2.pdf"], NO_FIELDS);
    await started(2);
    calls[0]!.answer({ code: "CAL-0301" });
    calls[1]!.fail({
      status: 0,
      code: "too_large",
      message: "Files over 100 MB can't be added.",
    });
    await vi.waitFor(() => expect(states()).toEqual(["done", "failed"]));
    await settle();
    expect(notices).toEqual([]);
    expect(q.uploadList.get()[1]!.error).toBe(
      "Files over 100 MB can't be added.",
    );
  });

  it("follows its own events, ignores foreign and late ones, and listens once", async () => {
    q.enqueueUploads(MATTER, ["/a/1.pdf"], NO_FIELDS);
    await started(1);
    const id = calls[0]!.id;
    progress(id, "sending", 40);
    expect(q.uploadList.get()[0]).toMatchObject({
      state: "sending",
      sent: 40,
      total: 100,
    });
    progress("nc-1-0", "waiting", 1, 2); // the pleading upload's
    progress(id, "done", 100);
    expect(q.uploadList.get()[0]).toMatchObject({
      state: "finishing",
      sent: 100,
    });
    calls[0]!.answer({ code: "CAL-0301" });
    await vi.waitFor(() => expect(states()).toEqual(["done"]));
    progress(id, "sending", 60); // late: the answer came first
    expect(states()).toEqual(["done"]);

    q.enqueueUploads(MATTER, ["/a/2.pdf", "/a/3.pdf", "/a/4.pdf"], NO_FIELDS);
    await started(3);
    calls[1]!.answer({ code: "CAL-0302" });
    await started(4);
    progress(calls[1]!.id, "finishing", 100); // late again: must not take a place from 4.pdf
    await settle();
    expect(states()).toEqual(["done", "hashing", "hashing"]);
    expect(shell.listenerCount("upload")).toBe(1);
  });

  it("keeps a failed item with its message and starts it again on retry", async () => {
    q.enqueueUploads(MATTER, ["/a/1.pdf"], NO_FIELDS);
    await started(1);
    calls[0]!.fail("socket closed");
    await vi.waitFor(() => expect(states()).toEqual(["failed"]));
    expect(q.uploadList.get()[0]!.error).toBe("Upload failed. socket closed");
    q.retryUpload(calls[0]!.id);
    await started(2);
    expect(calls[1]!.id).toBe(calls[0]!.id);
    expect(q.uploadList.get()[0]!.error).toBeUndefined();
    q.retryUpload(calls[0]!.id); // running: not queued a second time
    calls[1]!.answer({ code: "CAL-0301" });
    await vi.waitFor(() =>
      expect(notices).toEqual([
        { title: "Uploads finished", body: "1 file added to evidence" },
      ]),
    );
    expect(calls).toHaveLength(2);
  });

  it("new files replace finished items but keep failed ones", async () => {
    q.enqueueUploads(MATTER, ["/a/1.pdf", "/a/2.pdf"], NO_FIELDS);
    await started(2);
    calls[0]!.answer({ code: "CAL-0301" });
    calls[1]!.fail({
      code: "network",
      message:
        "The connection kept dropping. The upload will resume when you retry.",
    });
    await vi.waitFor(() => expect(states()).toEqual(["done", "failed"]));
    q.enqueueUploads(MATTER, ["/a/3.pdf"], NO_FIELDS);
    expect(q.uploadList.get().map((i) => i.name)).toEqual(["2.pdf", "3.pdf"]);
    q.clearFinishedUploads();
    expect(q.uploadList.get()).toHaveLength(2);
  });

  it.each([
    { answer: { code: "CAL-0203", duplicateOf: "cal-0203" }, code: "CAL-0203" },
    { answer: { code: null, duplicateOf: null }, code: null }, // the service did not name the row
  ])(
    "ends a file the service already holds as a duplicate ($code)",
    async ({ answer, code }) => {
      q.enqueueUploads(MATTER, ["/a/1.pdf"], NO_FIELDS);
      await started(1);
      calls[0]!.answer(answer);
      await vi.waitFor(() => expect(states()).toEqual(["duplicate"]));
      expect(q.uploadList.get()[0]!.code).toBe(code);
      await vi.waitFor(() =>
        expect(notices).toEqual([
          { title: "Uploads finished", body: "0 files added to evidence" },
        ]),
      );
    },
  );

  it("sends an original to the service without its evidence id", async () => {
    q.enqueueOriginalUpload(
      MATTER,
      "cal-0103",
      "CAL-0103",
      "/cases/Smith/Evidence/msa.pdf",
    );
    await started(1);
    expect(q.uploadList.get()[0]).toMatchObject({
      mode: "upload-later",
      name: "CAL-0103",
      evidenceId: "cal-0103",
    });
    expect(calls[0]!.args).toEqual({
      id: calls[0]!.id,
      matterId: MATTER,
      file: "/cases/Smith/Evidence/msa.pdf",
      fields: { custodian: null, source: null },
    });
  });

  it("registers the first copy again when a firm-drive registration is retried", async () => {
    (await import("./caseFolder")).setCaseFolder(MATTER, "/cases/Smith");
    const copies: string[] = [];
    shell.commands.set("drive_add", () => {
      const name =
        copies.length === 0 ? "scan.pdf" : `scan (${copies.length + 1}).pdf`;
      copies.push(name);
      return {
        relativePath: `Evidence/${name}`,
        filename: name,
        size: 3,
        sha256: "c".repeat(64),
        inPlace: false,
      };
    });
    let refuse = true;
    const registered: unknown[] = [];
    shell.commands.set("api_request", (args) => {
      registered.push(args.body);
      if (refuse)
        throw { status: 503, code: "server", message: "The service is busy." };
      return { code: "CAL-0310" };
    });
    q.enqueueUploads(MATTER, ["/home/u/scan.pdf"], NO_FIELDS, "drive");
    await vi.waitFor(() => expect(states()).toEqual(["failed"]));
    expect(q.uploadList.get()[0]!.error).toBe("The service is busy.");
    refuse = false;
    q.retryUpload(q.uploadList.get()[0]!.id);
    await vi.waitFor(() => expect(states()).toEqual(["done"]));
    expect(copies).toEqual(["scan.pdf"]);
    expect(registered).toHaveLength(2);
    expect(registered[1]).toMatchObject({ relativePath: "Evidence/scan.pdf" });
  });
});

describe("the upload queue on the sample case", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => {
    vi.useRealTimers();
    vi.restoreAllMocks();
  });

  it("simulates an upload in steps and adds the row on the service", async () => {
    vi.resetModules();
    const q = await import("./uploadQueue");
    const { sampleState } = await import("../../shared/sample");
    await import("../../shared/sample/uploads"); // loaded on the page by a transfer's end
    vi.spyOn(Math, "random").mockReturnValue(0); // 1,200,000 bytes: three steps
    q.enqueueUploads("sample-calder-freight", ["/home/u/Dock photo.JPG"], {
      custodian: "Priya",
      source: "",
    });
    expect(q.uploadList.get()[0]).toMatchObject({
      state: "sending",
      sent: 0,
      total: 1_200_000,
    });
    await vi.advanceTimersByTimeAsync(140);
    expect(q.uploadList.get()[0]).toMatchObject({
      state: "sending",
      sent: 400_000,
    });
    await vi.advanceTimersByTimeAsync(280);
    const item = q.uploadList.get()[0]!;
    expect(item.state).toBe("done");
    expect(sampleState().case.evidence.at(-1)).toMatchObject({
      code: item.code,
      title: "Dock photo",
      custodian: "Priya",
      evidenceType: "PHOTOGRAPH",
      mimeType: "application/octet-stream",
      byteSize: 1_200_000,
      location: "ZARDEN",
      path: null,
    });
  });

  it("moves a firm-drive row's original to the service", async () => {
    vi.resetModules();
    const q = await import("./uploadQueue");
    const { sampleState } = await import("../../shared/sample");
    await import("../../shared/sample/uploads"); // loaded on the page by a transfer's end
    q.enqueueOriginalUpload(
      "sample-calder-freight",
      "cal-0103",
      "CAL-0103",
      "/x/msa.pdf",
    );
    expect(q.uploadList.get()[0]).toMatchObject({
      state: "sending",
      sent: 0,
      total: 1_000_000,
    });
    await vi.advanceTimersByTimeAsync(480);
    expect(q.uploadList.get()[0]).toMatchObject({
      state: "done",
      code: "CAL-0103",
    });
    expect(
      sampleState().case.evidence.find((r) => r.id === "cal-0103"),
    ).toMatchObject({ location: "ZARDEN", path: null });
    expect(sampleState().case.drive.get("cal-0103")!.path).toBeNull();
  });

  it("fails a firm-drive file outside the shell with the bridge's message", async () => {
    vi.resetModules();
    const q = await import("./uploadQueue");
    q.enqueueUploads("sample-calder-freight", ["/x/a.pdf"], NO_FIELDS, "drive");
    await vi.advanceTimersByTimeAsync(0);
    expect(q.uploadList.get()[0]).toMatchObject({
      state: "failed",
      error: "Choose this case’s folder on the firm drive first.",
    });
  });
});
