import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, fireEvent, render, screen } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  installFakeShell,
  removeFakeShell,
  type FakeShell,
} from "../../shared/testing/fakeShell";

const MATTER = "m-1";
const ROOT = "/cases/Smith";

function withQueries(children: ReactNode) {
  const client = new QueryClient({
    defaultOptions: { queries: { retry: false } },
  });
  return <QueryClientProvider client={client}>{children}</QueryClientProvider>;
}

const settingsOf = (over: object = {}) => ({
  allowFirmDrive: true,
  defaultFileLocation: "FIRM_DRIVE",
  composerDraftLocation: "FIRM_DRIVE",
  aiOnLocalFiles: true,
  fingerprintCheck: "OPEN",
  ...over,
});

/** Live backend in a fake shell whose service answers the files settings. */
function liveShell(settings: object): FakeShell {
  const shell = installFakeShell("case-m-1");
  localStorage.setItem("zr.backend", "live");
  shell.commands.set("api_request", () => settings);
  return shell;
}

const submit = () =>
  screen.getByRole("button", { name: "Add" }) as HTMLButtonElement;

describe("the add-to-evidence dialog", () => {
  afterEach(removeFakeShell);

  it("preselects nothing when the case says ASK, and queues for the chosen destination", async () => {
    const shell = liveShell(settingsOf({ defaultFileLocation: "ASK" }));
    const { AddToEvidenceDialog } = await import("./AddToEvidenceDialog");
    const { uploadList } = await import("./uploadQueue");
    shell.commands.set("api_upload", () => new Promise(() => {}));
    const onClose = vi.fn();
    render(
      withQueries(
        <AddToEvidenceDialog
          matterId={MATTER}
          files={["/a/one.pdf", "/a/two.pdf"]}
          onClose={onClose}
        />,
      ),
    );
    expect(
      screen.getByRole("dialog", { name: "Add 2 files to evidence" }),
    ).toBeTruthy();
    await screen.findByRole("radiogroup", { name: "Keep on" });
    expect(
      screen.getByRole("img", { name: /^Firm drive: the files stay/ }),
    ).toBeTruthy();
    expect(submit().disabled).toBe(true);
    fireEvent.change(screen.getAllByRole("textbox")[0]!, {
      target: { value: " Jo " },
    });
    fireEvent.click(screen.getByLabelText("Upload to Brivel OZT"));
    expect(submit().disabled).toBe(false);
    fireEvent.click(submit());
    expect(onClose).toHaveBeenCalled();
    expect(
      uploadList.get().map((i) => [i.name, i.mode, i.fields.custodian]),
    ).toEqual([
      ["one.pdf", "upload", " Jo "],
      ["two.pdf", "upload", " Jo "],
    ]);
  });

  // Until the case's settings are known nothing may be sent; a failed read says so, leaves the
  // service as the destination and can be retried.
  it("waits for the case's files settings, and offers the service when they cannot be read", async () => {
    const shell = installFakeShell("case-m-1");
    localStorage.setItem("zr.backend", "live");
    let answer: (v: unknown) => void = () => {};
    let fail: (e: unknown) => void = () => {};
    shell.commands.set(
      "api_request",
      () =>
        new Promise((resolve, reject) => ((answer = resolve), (fail = reject))),
    );
    const { AddToEvidenceDialog } = await import("./AddToEvidenceDialog");
    render(
      withQueries(
        <AddToEvidenceDialog
          matterId={MATTER}
          files={["/a/one.pdf"]}
          onClose={() => {}}
        />,
      ),
    );
    expect(submit().disabled).toBe(true);
    fireEvent.keyDown(screen.getAllByRole("textbox")[0]!, { key: "Enter" });
    expect(screen.getByRole("alert").textContent).toBe(
      "Checking where this case keeps its files…",
    );
    await act(async () =>
      fail({ status: 0, code: "network", message: "Can’t reach Brivel OZT." }),
    );
    await vi.waitFor(() => expect(submit().disabled).toBe(false));
    expect(screen.getByRole("alert").textContent).toContain(
      "Can’t reach Brivel OZT.",
    );
    fireEvent.click(screen.getByRole("button", { name: "Try Again" }));
    await act(async () => answer(settingsOf({ defaultFileLocation: "ASK" })));
    await screen.findByRole("radiogroup", { name: "Keep on" });
    expect(screen.queryByRole("alert")).toBeNull();
    expect(submit().disabled).toBe(true);
    fireEvent.keyDown(screen.getAllByRole("textbox")[0]!, { key: "Enter" });
    expect(screen.getByRole("alert").textContent).toBe(
      "Choose where to keep these files.",
    );
  });

  it("needs a case folder for the firm drive until Choose… stores one", async () => {
    const shell = liveShell(settingsOf());
    shell.ops.set("dialog.open", () => ROOT);
    shell.commands.set("drive_allow", () => null);
    const { AddToEvidenceDialog } = await import("./AddToEvidenceDialog");
    const { getCaseFolder } = await import("./caseFolder");
    render(
      withQueries(
        <AddToEvidenceDialog
          matterId={MATTER}
          files={["/a/one.pdf"]}
          onClose={() => {}}
        />,
      ),
    );
    await screen.findByText("Not set on this computer");
    expect(
      (screen.getByLabelText("Firm drive") as HTMLInputElement).checked,
    ).toBe(true);
    expect(submit().disabled).toBe(true);
    await act(async () =>
      fireEvent.click(screen.getByRole("button", { name: "Choose…" })),
    );
    await vi.waitFor(() => expect(submit().disabled).toBe(false));
    expect(getCaseFolder(MATTER)).toBe(ROOT);
    expect(screen.queryByText("Not set on this computer")).toBeNull();
  });

  it("offers only the service outside the shell and lists at most eight names", async () => {
    vi.resetModules();
    const { AddToEvidenceDialog } = await import("./AddToEvidenceDialog");
    const paths = Array.from({ length: 10 }, (_, i) => `/a/file${i + 1}.pdf`);
    render(
      withQueries(
        <AddToEvidenceDialog
          matterId="sample-calder-freight"
          files={paths}
          onClose={() => {}}
        />,
      ),
    );
    expect(screen.getByText("file8.pdf")).toBeTruthy();
    expect(screen.queryByText("file9.pdf")).toBeNull();
    expect(screen.getByText("and 2 more")).toBeTruthy();
    await new Promise((r) => setTimeout(r, 200)); // the settings have arrived
    expect(screen.queryByRole("radiogroup")).toBeNull();
    expect(submit().disabled).toBe(false);
  });
});

describe("the status-bar upload summary and its popover", () => {
  let shell: FakeShell;
  beforeEach(() => {
    shell = installFakeShell("case-m-1");
    localStorage.setItem("zr.backend", "live");
  });
  afterEach(removeFakeShell);

  it("shows the batch, opens the list, retries a failed file and closes on an outside press", async () => {
    let n = 0;
    shell.commands.set("api_upload", () => {
      n += 1;
      if (n === 1)
        return Promise.reject({
          status: 0,
          code: "network",
          message: "The connection kept dropping.",
        });
      return new Promise(() => {});
    });
    const { UploadStatus } = await import("./UploadStatus");
    const q = await import("./uploadQueue");
    const view = render(<UploadStatus />);
    expect(view.container.textContent).toBe("");
    act(() =>
      q.enqueueUploads(MATTER, ["/a/one.pdf", "/a/two.pdf"], {
        custodian: "",
        source: "",
      }),
    );
    await vi.waitFor(() =>
      expect(
        screen.getByRole("button", { name: /Uploading 2 of 2/ }),
      ).toBeTruthy(),
    );
    expect(screen.getByRole("progressbar").getAttribute("aria-valuenow")).toBe(
      "5",
    );
    fireEvent.click(screen.getByRole("button", { name: /Uploading/ }));
    const list = screen.getByRole("dialog", { name: "Uploads" });
    expect(list.textContent).toContain("The connection kept dropping.");
    expect(list.textContent).toContain("Fingerprinting");
    fireEvent.click(screen.getByRole("button", { name: "Retry" }));
    await vi.waitFor(() => expect(n).toBe(3));
    expect(screen.queryByRole("button", { name: "Retry" })).toBeNull();
    fireEvent.mouseDown(document.body);
    expect(screen.queryByRole("dialog", { name: "Uploads" })).toBeNull();
  });
});

describe("the firm-drive chip", () => {
  afterEach(removeFakeShell);

  it.each([
    { root: null, status: null, want: "Set up firm drive" },
    {
      root: ROOT,
      status: () => ({ online: true, writable: true, files: 1, bytes: 1 }),
      want: "Firm drive online",
    },
    {
      root: ROOT,
      status: () => {
        throw { status: 0, code: "not_chosen", message: "x" };
      },
      want: "Firm drive offline",
    },
  ])("reads $want", async ({ root, status, want }) => {
    const shell = liveShell(settingsOf());
    if (status) shell.commands.set("drive_status", status);
    shell.commands.set("open_prefs", () => null);
    const { FirmDriveChip } = await import("./FirmDriveChip");
    if (root) (await import("./caseFolder")).setCaseFolder(MATTER, root);
    render(withQueries(<FirmDriveChip matterId={MATTER} />));
    const chip = await screen.findByRole("button", { name: want });
    fireEvent.click(chip);
    expect(shell.calls.at(-1)).toEqual({
      cmd: "open_prefs",
      args: { pane: "files", matterId: MATTER },
    });
  });

  it("reads just Firm drive until the status arrives, and hides where the drive is not allowed", async () => {
    const shell = liveShell(settingsOf());
    shell.commands.set("drive_status", () => new Promise(() => {}));
    const { FirmDriveChip, firmDriveChipText } =
      await import("./FirmDriveChip");
    (await import("./caseFolder")).setCaseFolder(MATTER, ROOT);
    render(withQueries(<FirmDriveChip matterId={MATTER} />));
    expect(
      (await screen.findByRole("button", { name: "Firm drive" })).title,
    ).toBe(ROOT);
    shell.commands.set("api_request", () =>
      settingsOf({ allowFirmDrive: false }),
    );
    const other = render(withQueries(<FirmDriveChip matterId="m-2" />));
    await new Promise((r) => setTimeout(r, 50));
    expect(other.container.textContent).toBe("");
    expect(
      firmDriveChipText(ROOT, {
        online: false,
        writable: false,
        files: 0,
        bytes: 0,
      }),
    ).toBe("Firm drive offline");
  });
});

describe("closing a case window with unfinished uploads", () => {
  afterEach(removeFakeShell);

  it("asks first, keeps the window on Keep Open and closes at once with nothing pending", async () => {
    const shell = installFakeShell("case-m-1");
    localStorage.setItem("zr.backend", "live");
    let answer = false;
    shell.ops.set("window.interceptClose", () => null);
    shell.ops.set("window.destroy", () => null);
    shell.ops.set("dialog.ask", () => answer);
    let finish!: (v: unknown) => void;
    shell.commands.set("api_upload", () => new Promise((r) => (finish = r)));
    const guard = await import("../../shared/frame/closeGuard");
    const { useUploadCloseGuard } = await import("./uploadCloseGuard");
    const q = await import("./uploadQueue");
    guard.installCloseGuard();
    function Probe() {
      useUploadCloseGuard();
      return null;
    }
    render(<Probe />);
    await vi.waitFor(() =>
      expect(shell.listenerCount("close-requested")).toBe(1),
    );
    const destroyed = () =>
      shell.shellCalls.filter((c) => c.op === "window.destroy").length;
    const asked = () => shell.shellCalls.filter((c) => c.op === "dialog.ask");

    q.enqueueUploads(MATTER, ["/a/one.pdf", "/a/two.pdf", "/a/three.pdf"], {
      custodian: "",
      source: "",
    });
    shell.dispatch("close-requested", null);
    await vi.waitFor(() => expect(asked()).toHaveLength(1));
    expect(asked()[0]!.args).toMatchObject({
      message: expect.stringMatching(/^3 files haven’t finished/),
      okLabel: "Close Anyway",
    });
    await new Promise((r) => setTimeout(r, 0));
    expect(destroyed()).toBe(0);

    finish({ code: "CAL-1" });
    answer = true;
    shell.dispatch("close-requested", null);
    await vi.waitFor(() => expect(destroyed()).toBe(1));
    expect(asked()).toHaveLength(2);

    q.clearFinishedUploads();
    q.uploadList.set([]);
    shell.dispatch("close-requested", null);
    await vi.waitFor(() => expect(destroyed()).toBe(2));
    expect(asked()).toHaveLength(2);
  });

  it("follows the queue while it asks, and closes the window once nothing is left", async () => {
    const shell = installFakeShell("case-m-1");
    localStorage.setItem("zr.backend", "live");
    let settle!: (answer: boolean) => void;
    const changes: unknown[] = [];
    shell.ops.set("window.interceptClose", () => null);
    shell.ops.set("window.destroy", () => null);
    shell.ops.set("dialog.ask", () => new Promise((r) => (settle = r)));
    shell.ops.set("dialog.update", (args) => (changes.push(args), true));
    shell.ops.set("dialog.answer", (args) => {
      changes.push(args);
      settle(args.answer === true);
      return true;
    });
    const finish: ((v: unknown) => void)[] = [];
    shell.commands.set("api_upload", () => new Promise((r) => finish.push(r)));
    const guard = await import("../../shared/frame/closeGuard");
    const { useUploadCloseGuard } = await import("./uploadCloseGuard");
    const q = await import("./uploadQueue");
    q.uploadList.set([]);
    guard.installCloseGuard();
    function Probe() {
      useUploadCloseGuard();
      return null;
    }
    render(<Probe />);
    await vi.waitFor(() =>
      expect(shell.listenerCount("close-requested")).toBe(1),
    );
    q.enqueueUploads(MATTER, ["/a/one.pdf", "/a/two.pdf"], {
      custodian: "",
      source: "",
    });
    await vi.waitFor(() => expect(finish).toHaveLength(2));
    shell.dispatch("close-requested", null);
    await vi.waitFor(() => expect(settle).toBeTypeOf("function"));

    await act(async () => finish[0]!({ code: "CAL-1" }));
    await vi.waitFor(() => expect(changes).toHaveLength(1));
    expect(changes[0]).toMatchObject({
      message: expect.stringMatching(/^1 file hasn’t finished/),
    });
    expect(shell.shellCalls.some((c) => c.op === "window.destroy")).toBe(false);

    await act(async () => finish[1]!({ code: "CAL-2" }));
    await vi.waitFor(() =>
      expect(shell.shellCalls.some((c) => c.op === "window.destroy")).toBe(
        true,
      ),
    );
    expect(changes.at(-1)).toMatchObject({ answer: true });
  });
});
