import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, fireEvent, render, screen } from "@testing-library/react";
import {
  afterAll,
  afterEach,
  beforeAll,
  beforeEach,
  describe,
  expect,
  it,
  vi,
} from "vitest";
import { fakeAreaContext } from "../shared/frame/testing/areaContext";
import {
  installFakeShell,
  removeFakeShell,
  type FakeShell,
} from "../shared/testing/fakeShell";

const MATTER = "m1";
const ROOT = "/cases/Calder";
const SHA = "a".repeat(64);
const kept = {
  id: "e1",
  code: "CAL-1",
  title: "Ledger",
  mimeType: "text/csv",
  dateCreated: null,
  location: "FIRM_DRIVE",
  path: "Evidence/ledger.csv",
};
const served = {
  id: "e2",
  code: "CAL-2",
  title: "Letter",
  mimeType: "application/pdf",
  dateCreated: null,
  location: "ZARDEN",
  path: null,
};

// One fake shell and one import of the area for the file: the live backend answers from `answer`.
let shell: FakeShell;
let area: typeof import("../features/proof-areas/EvidenceArea");
let queue: typeof import("../features/intake/uploadQueue");
let toasts: typeof import("../shared/frame/toasts");
beforeAll(async () => {
  shell = installFakeShell(`case-${MATTER}`);
  await import("./areaRegistry"); // hands the intake to the evidence area
  area = await import("../features/proof-areas/EvidenceArea");
  queue = await import("../features/intake/uploadQueue");
  toasts = await import("../shared/frame/toasts");
}, 60_000);
afterAll(() => removeFakeShell());

let found = SHA;
beforeEach(() => {
  shell.calls.length = 0;
  shell.shellCalls.length = 0;
  localStorage.setItem("zr.backend", "live");
  localStorage.setItem(`zr.drive.${MATTER}`, ROOT);
  toasts.toastStore.set([]);
  queue.uploadList.set([]);
  found = SHA;
  shell.commands.set("api_request", (args) => {
    const path = String(args.path);
    if (path.endsWith("/files-settings"))
      return {
        allowFirmDrive: true,
        defaultFileLocation: "ASK",
        composerDraftLocation: "ASK",
        aiOnLocalFiles: false,
        fingerprintCheck: "OPEN",
      };
    if (path.endsWith("/evidence/e1")) return { ...kept, sha256: SHA };
    if (path.endsWith("/upload-request")) return { notified: 2 };
    if (path.includes("/evidence"))
      return { items: [kept, served], nextCursor: null, total: 2 };
    return null;
  });
  shell.commands.set("drive_status", () => ({
    online: true,
    writable: true,
    files: 1,
    bytes: 10,
  }));
  for (const cmd of ["drive_allow", "drive_reveal"])
    shell.commands.set(cmd, () => null);
  shell.commands.set("drive_fingerprint", () => found);
  shell.commands.set(
    "drive_path",
    (args) => `${ROOT}/${String(args.relativePath)}`,
  );
  shell.commands.set("api_upload", () => new Promise(() => {}));
});

function renderArea(over: Parameters<typeof fakeAreaContext>[0] = {}) {
  const ctx = fakeAreaContext({ matterId: MATTER, ...over });
  const client = new QueryClient({
    defaultOptions: { queries: { retry: false } },
  });
  render(
    <QueryClientProvider client={client}>
      <area.EvidenceArea ctx={ctx} />
    </QueryClientProvider>,
  );
  return ctx;
}

async function rowMenu(code: string) {
  const row = (await screen.findAllByText(code))
    .map((e) => e.closest("[role=row]"))
    .find(Boolean)!;
  fireEvent.mouseDown(row, { button: 2 });
  fireEvent.contextMenu(row);
  return screen.getAllByRole("menuitem").map((i) => i.textContent);
}
const choose = (label: string) =>
  act(async () =>
    fireEvent.click(screen.getByRole("menuitem", { name: label })),
  );
const toastTexts = () => toasts.toastStore.get().map((t) => t.text);

describe("the evidence area's ways into the queue and the case folder", () => {
  it("offers the case-folder entries on a firm-drive row only", async () => {
    renderArea();
    expect(await rowMenu("CAL-1")).toEqual([
      "Open↵",
      "Open in New Window" + "Ctrl+↵",
      "Quick LookSpace",
      "Open File",
      "Show in Case Folder",
      "Upload to Brivel OZT",
      "Ask for the Original",
    ]);
    fireEvent.keyDown(document, { key: "Escape" });
    expect(await rowMenu("CAL-2")).toEqual([
      "Open↵",
      "Open in New Window" + "Ctrl+↵",
      "Quick LookSpace",
    ]);
  });

  it("queues a firm-drive row's original under its code, from its path in the case folder", async () => {
    renderArea();
    await rowMenu("CAL-1");
    await choose("Upload to Brivel OZT");
    await vi.waitFor(() => expect(queue.uploadList.get()).toHaveLength(1));
    expect(queue.uploadList.get()[0]).toMatchObject({
      mode: "upload-later",
      evidenceId: "e1",
      name: "CAL-1",
      file: `${ROOT}/Evidence/ledger.csv`,
    });
  });

  it("reveals the file and asks the team for the original", async () => {
    renderArea();
    await rowMenu("CAL-1");
    await choose("Show in Case Folder");
    await rowMenu("CAL-1");
    await choose("Ask for the Original");
    await vi.waitFor(() =>
      expect(toastTexts()).toEqual(["Asked 2 people to upload CAL-1"]),
    );
    expect(shell.calls.find((c) => c.cmd === "drive_reveal")?.args).toEqual({
      root: ROOT,
      relativePath: "Evidence/ledger.csv",
    });
  });

  it("opens picked files in the add-to-evidence dialog", async () => {
    shell.ops.set("dialog.open", () => ["/home/me/a.pdf", "/home/me/b.pdf"]);
    renderArea();
    await act(async () =>
      fireEvent.click(
        await screen.findByRole("button", { name: "Add Files…" }),
      ),
    );
    expect(
      await screen.findByRole("dialog", { name: "Add 2 files to evidence" }),
    ).toBeTruthy();
  });

  it("offers no way in to a read-only case", async () => {
    renderArea({ readOnly: true });
    await rowMenu("CAL-1");
    expect(screen.queryByRole("button", { name: "Add Files…" })).toBeNull();
    expect(
      screen
        .getByRole("menuitem", { name: "Upload to Brivel OZT" })
        .getAttribute("aria-disabled"),
    ).toBe("true");
  });

  it("offers the read-in, in the menu's words, only on a document a pleading can be read from", async () => {
    const { readInAvailable } = await import("../shared/frame/areas");
    readInAvailable.set(true);
    try {
      renderArea();
      expect(await rowMenu("CAL-2")).toContain("Read In a Pleading…");
      fireEvent.keyDown(document, { key: "Escape" });
      expect(await rowMenu("CAL-1")).not.toContain("Read In a Pleading…");
    } finally {
      readInAvailable.set(false);
    }
  });

  it("disables what needs the case folder when it isn't set here, and says why", async () => {
    localStorage.removeItem(`zr.drive.${MATTER}`);
    renderArea();
    await rowMenu("CAL-1");
    const entry = (label: string) =>
      screen.getByRole("menuitem", { name: label });
    for (const label of [
      "Open File",
      "Show in Case Folder",
      "Upload to Brivel OZT",
    ]) {
      expect(entry(label).getAttribute("aria-disabled")).toBe("true");
      expect(entry(label).title).toBe(
        "This case’s folder isn’t set on this computer.",
      );
    }
    await choose("Open File");
    expect(entry("Ask for the Original").getAttribute("aria-disabled")).toBe(
      null,
    );
    expect(toastTexts()).toEqual([]);
    expect(queue.uploadList.get()).toEqual([]);
  });

  // How the file stood when it was opened decides the toast and whether the item opens.
  it.each([
    ["a verified file", () => {}, [], true],
    [
      "a changed file",
      () => (found = "b".repeat(64)),
      [
        "CAL-1 has changed since it was added to evidence. Brivel OZT has been told.",
      ],
      true,
    ],
    [
      "a file gone from the folder",
      () =>
        shell.commands.set("drive_fingerprint", () =>
          Promise.reject({ status: 404, code: "missing", message: "Gone." }),
        ),
      ["CAL-1 isn’t in the case folder on this computer."],
      false,
    ],
    [
      "an offline drive",
      // As the native side answers for a root that is no folder now.
      () =>
        shell.commands.set("drive_allow", () =>
          Promise.reject({
            status: 0,
            code: "offline",
            message: "The case folder isn't reachable.",
          }),
        ),
      ["The firm drive is offline."],
      false,
    ],
  ])("opening %s", async (_, arrange, said, opened) => {
    arrange();
    const ctx = renderArea();
    await rowMenu("CAL-1");
    await choose("Open File");
    await vi.waitFor(() =>
      expect(
        shell.calls.some(
          (c) =>
            c.cmd === "api_request" &&
            String(c.args.path).endsWith("/evidence/e1"),
        ),
      ).toBe(true),
    );
    await act(async () => new Promise((r) => setTimeout(r, 20)));
    expect(toastTexts()).toEqual(said);
    if (opened)
      expect(ctx.openItem).toHaveBeenCalledWith(
        "evidence",
        "e1",
        "CAL-1 · Ledger",
      );
    else expect(ctx.openItem).not.toHaveBeenCalled();
  });
});

describe("the evidence item's document", () => {
  const photo = {
    ...kept,
    id: "e3",
    code: "CAL-3",
    title: "Pallets",
    mimeType: "image/png",
    path: "Evidence/pallets.png",
  };
  // The service's record of e2 says what kind of file it is.
  let servedType = served.mimeType;
  // A PNG's first bytes as the asset scheme answers a ranged read: 40 x 30 pixels.
  const pngHead = Uint8Array.from([
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 0x49, 0x48,
    0x44, 0x52, 0, 0, 0, 40, 0, 0, 0, 30, 8, 6, 0, 0, 0,
  ]);
  beforeEach(() => {
    servedType = served.mimeType;
    const base = shell.commands.get("api_request")!;
    shell.commands.set("api_request", (args) => {
      const path = String(args.path);
      if (path.endsWith("/evidence/e3")) return { ...photo, sha256: SHA };
      if (path.endsWith("/evidence/e2"))
        return { ...served, mimeType: servedType, sha256: SHA };
      return base(args);
    });
    vi.stubGlobal("fetch", async () => new Response(pngHead, { status: 206 }));
  });
  afterEach(() => {
    vi.unstubAllGlobals();
  });

  function renderItem(id: string, client?: QueryClient) {
    const ctx = fakeAreaContext({ matterId: MATTER });
    const cache =
      client ??
      new QueryClient({ defaultOptions: { queries: { retry: false } } });
    return render(
      <QueryClientProvider client={cache}>
        <area.EvidenceView ctx={ctx} id={id} mode="tab" />
      </QueryClientProvider>,
    );
  }
  const documentOf = async () => {
    const section = await screen.findByRole("region", { name: "Document" });
    await vi.waitFor(() =>
      expect(section.textContent).not.toContain("Opening…"),
    );
    return section;
  };
  const mismatchReports = () =>
    shell.calls.filter((c) =>
      String(c.args.path).endsWith("/fingerprint-mismatch"),
    );

  // How a case-folder file stands decides whether it is shown and what is said above it.
  it.each([
    ["a verified file", () => {}, true, null],
    [
      "a changed file",
      () => (found = "b".repeat(64)),
      true,
      "CAL-3 has changed since it was added to evidence. Brivel OZT has been told.",
    ],
    [
      "a file gone from the folder",
      () =>
        shell.commands.set("drive_fingerprint", () =>
          Promise.reject({ status: 404, code: "missing", message: "Gone." }),
        ),
      false,
      "CAL-3 isn’t in the case folder on this computer.",
    ],
    [
      "an offline drive",
      // As the native side answers for a root that is no folder now.
      () =>
        shell.commands.set("drive_allow", () =>
          Promise.reject({
            status: 0,
            code: "offline",
            message: "The case folder isn't reachable.",
          }),
        ),
      false,
      "The firm drive is offline.",
    ],
    [
      "a case without a folder here",
      () => localStorage.removeItem(`zr.drive.${MATTER}`),
      false,
      "This case’s folder isn’t set on this computer.",
    ],
  ])("shows %s as it stands", async (_, arrange, shown, said) => {
    arrange();
    renderItem("e3");
    const section = await documentOf();
    const image = section.querySelector("img");
    expect(image?.getAttribute("src") ?? null).toBe(
      shown
        ? `asset://localhost/${encodeURIComponent(`${ROOT}/Evidence/pallets.png`)}`
        : null,
    );
    if (said) expect(section.textContent).toContain(said);
    else expect(section.textContent).toBe("");
  });

  it("takes the row menu's check instead of checking a changed file again", async () => {
    found = "b".repeat(64);
    const ctx = renderArea();
    await rowMenu("CAL-1");
    await choose("Open File");
    await vi.waitFor(() => expect(ctx.openItem).toHaveBeenCalled());
    renderItem("e1");
    await documentOf();
    await act(async () => new Promise((r) => setTimeout(r, 20)));
    expect(
      shell.calls.filter((c) => c.cmd === "drive_fingerprint"),
    ).toHaveLength(1);
    expect(mismatchReports()).toHaveLength(1);
  });

  it("fetches a service file once for every view of it in the window", async () => {
    servedType = "image/png";
    shell.commands.set("api_fetch_file", () => "/tmp/brivel-ozt-7/Qx2.png");
    const client = new QueryClient({
      defaultOptions: { queries: { retry: false } },
    });
    const first = renderItem("e2", client);
    const image = (await documentOf()).querySelector("img");
    expect(image?.getAttribute("src")).toBe(
      `asset://localhost/${encodeURIComponent("/tmp/brivel-ozt-7/Qx2.png")}`,
    );
    first.unmount();
    renderItem("e2", client);
    await documentOf();
    expect(shell.calls.filter((c) => c.cmd === "api_fetch_file")).toEqual([
      {
        cmd: "api_fetch_file",
        args: { path: `/api/v1/matters/${MATTER}/evidence/e2/file` },
      },
    ]);
  });

  // The record says what the file is: a kind the page cannot show is never downloaded.
  it.each(["audio/mpeg", "video/mp4", "application/vnd.ms-excel"])(
    "offers a saved copy of a %s service file and fetches nothing",
    async (type) => {
      servedType = type;
      shell.commands.set("api_fetch_file", () => "/tmp/brivel-ozt-7/Zk9.bin");
      renderItem("e2");
      const section = await documentOf();
      expect(section.textContent).toContain(
        "This kind of file can’t be shown here.",
      );
      expect(screen.getByRole("button", { name: "Save a Copy…" })).toBeTruthy();
      expect(shell.calls.filter((c) => c.cmd === "api_fetch_file")).toEqual([]);
    },
  );

  it("refuses an image whose declared size is too large to decode", async () => {
    // 16,000 x 16,000 pixels declared in a header of a few bytes.
    const huge = pngHead.slice();
    huge.set([0, 0, 0x3e, 0x80, 0, 0, 0x3e, 0x80], 16);
    vi.stubGlobal("fetch", async () => new Response(huge, { status: 206 }));
    renderItem("e3");
    const section = await documentOf();
    expect(section.querySelector("img")).toBeNull();
    expect(section.textContent).toContain(
      "This image is too large to show here.",
    );
    expect(
      screen.getByRole("button", { name: "Show in Case Folder" }),
    ).toBeTruthy();
  });
});
