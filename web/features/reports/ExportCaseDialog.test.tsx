import { QueryClientProvider } from "@tanstack/react-query";
import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import {
  afterAll,
  beforeAll,
  beforeEach,
  describe,
  expect,
  it,
  vi,
} from "vitest";
import { makeQueryClient } from "../../shared/contract/queryClient";
import { fakeAreaContext } from "../../shared/frame/testing/areaContext";
import {
  installFakeShell,
  removeFakeShell,
  type FakeShell,
} from "../../shared/testing/fakeShell";

let shell: FakeShell;
let onDisk: Set<string>;
let ExportCaseDialog: typeof import("./ExportCaseDialog").ExportCaseDialog;

// The sheet reads the bridge when its modules load: one import under the fake shell serves every
// test. A ceiling, not a wait: a first import can take seconds on a busy machine.
beforeAll(async () => {
  shell = installFakeShell("case-sample-calder-freight");
  ({ ExportCaseDialog } = await import("./ExportCaseDialog"));
}, 60_000);

afterAll(() => removeFakeShell());

beforeEach(() => {
  shell.calls.length = 0;
  shell.commands.clear();
  shell.ops.clear();
  onDisk = new Set();
  shell.ops.set("dialog.open", () => "/home/ann/Export");
  shell.ops.set("path.join", (args) => (args.paths as string[]).join("/"));
  shell.commands.set("drive_path", (args) => {
    const path = `${args.root}/${args.relativePath}`;
    if (onDisk.has(path)) return path;
    throw {
      status: 404,
      code: "missing",
      message: "The file isn't in the case folder any more.",
    };
  });
  shell.commands.set("save_text_file", (args) => {
    onDisk.add(String(args.dest));
    return null;
  });
  shell.commands.set("api_save_file", (args) => {
    onDisk.add(String(args.dest));
    return null;
  });
});

async function openSheet() {
  const onClose = vi.fn();
  const client = makeQueryClient();
  render(
    <QueryClientProvider client={client}>
      <ExportCaseDialog ctx={fakeAreaContext()} onClose={onClose} />
    </QueryClientProvider>,
  );
  await screen.findByText("Evidence index.csv");
  fireEvent.click(screen.getByRole("button", { name: "Choose Folder…" }));
  await screen.findByText("/home/ann/Export");
  return onClose;
}

const written = () =>
  shell.calls
    .filter((c) => c.cmd === "save_text_file" || c.cmd === "api_save_file")
    .map((c) => c.args.dest);

describe("ExportCaseDialog", () => {
  it("writes every part of the sample case into the chosen folder", async () => {
    const onClose = await openSheet();
    fireEvent.click(screen.getByRole("button", { name: "Export" }));
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    expect(written()).toEqual([
      "/home/ann/Export/Case details.json",
      "/home/ann/Export/Evidence index.csv",
      "/home/ann/Export/Counts.csv",
    ]);
    const evidence = shell.calls.find(
      (c) => c.args.dest === "/home/ann/Export/Evidence index.csv",
    )!;
    expect(String(evidence.args.text)).toMatch(
      /^Code,Title,Type,Created,Location,Path\r\nCAL-0101,Complaint,/,
    );
  });

  it("asks before replacing a file that is there and writes nothing when told no", async () => {
    onDisk.add("/home/ann/Export/Counts.csv");
    await openSheet();
    fireEvent.click(screen.getByRole("button", { name: "Export" }));
    expect(
      (await screen.findByRole("dialog", { name: "Replace existing files?" }))
        .textContent,
    ).toContain("Counts.csv");
    fireEvent.click(screen.getAllByRole("button", { name: "Cancel" }).at(-1)!);
    await waitFor(() =>
      expect(
        screen.queryByRole("dialog", { name: "Replace existing files?" }),
      ).toBeNull(),
    );
    expect(written()).toEqual([]);
    fireEvent.click(screen.getByRole("button", { name: "Export" }));
    fireEvent.click(await screen.findByRole("button", { name: "Replace" }));
    await waitFor(() => expect(written()).toHaveLength(3));
  });

  it("keeps the service's part names inside the folder on the live backend", async () => {
    localStorage.setItem("zr.backend", "live");
    shell.commands.set("api_request", () => ({
      parts: [
        {
          key: "a",
          fileName: "../../.bashrc",
          path: "/api/v1/matters/m/export/a",
        },
        {
          key: "b",
          fileName: "/etc/cron.d/job",
          path: "/api/v1/matters/m/export/b",
        },
      ],
    }));
    const onClose = vi.fn();
    render(
      <QueryClientProvider client={makeQueryClient()}>
        <ExportCaseDialog ctx={fakeAreaContext()} onClose={onClose} />
      </QueryClientProvider>,
    );
    await screen.findByText("bashrc");
    fireEvent.click(screen.getByRole("button", { name: "Choose Folder…" }));
    await screen.findByText("/home/ann/Export");
    fireEvent.click(screen.getByRole("button", { name: "Export" }));
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    expect(
      shell.calls.filter((c) => c.cmd === "api_save_file").map((c) => c.args),
    ).toEqual([
      { path: "/api/v1/matters/m/export/a", dest: "/home/ann/Export/bashrc" },
      {
        path: "/api/v1/matters/m/export/b",
        dest: "/home/ann/Export/etc-cron.d-job",
      },
    ]);
  });

  it("shows which part failed and stays open", async () => {
    shell.commands.set("save_text_file", (args) => {
      if (String(args.dest).endsWith("Counts.csv"))
        throw { status: 0, code: "file", message: "Permission denied" };
      return null;
    });
    const onClose = await openSheet();
    fireEvent.click(screen.getByRole("button", { name: "Export" }));
    expect(await screen.findByText(/Permission denied/)).toBeTruthy();
    expect(screen.getByRole("alert").textContent).toBe(
      "One file couldn’t be written.",
    );
    expect(onClose).not.toHaveBeenCalled();
  });

  it("writes nothing when it cannot tell whether a file is there", async () => {
    shell.commands.set("drive_path", () => {
      throw {
        status: 0,
        code: "not_chosen",
        message:
          "Choose that file or folder again: only what you pick or drop can be used.",
      };
    });
    const onClose = await openSheet();
    fireEvent.click(screen.getByRole("button", { name: "Export" }));
    expect((await screen.findByRole("alert")).textContent).toBe(
      "Choose that file or folder again: only what you pick or drop can be used.",
    );
    expect(written()).toEqual([]);
    expect(onClose).not.toHaveBeenCalled();
  });

  it("closes only the question on Escape, leaving the sheet open", async () => {
    onDisk.add("/home/ann/Export/Counts.csv");
    await openSheet();
    fireEvent.click(screen.getByRole("button", { name: "Export" }));
    await screen.findByRole("dialog", { name: "Replace existing files?" });
    fireEvent.keyDown(window, { key: "Escape" });
    await waitFor(() =>
      expect(
        screen.queryByRole("dialog", { name: "Replace existing files?" }),
      ).toBeNull(),
    );
    expect(screen.getByRole("dialog", { name: "Export Case" })).toBeTruthy();
    expect(written()).toEqual([]);
  });
});
