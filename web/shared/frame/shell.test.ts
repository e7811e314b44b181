// The frame's shell services: the calls they make inside the shell and their browser answers.
import { afterEach, describe, expect, it, vi } from "vitest";
import { installFakeShell, removeFakeShell } from "../testing/fakeShell";
import { browserNav } from "./browser";
import { openSettingsWindow, openWebPage, printWindow } from "./services";
import { notifySystem, setDockBadge } from "./notify";
import {
  openCaseWindow,
  openItemWindow,
  pickFiles,
  pickSavePath,
  saveServerFile,
  saveTextFile,
} from "./windows";

afterEach(() => vi.restoreAllMocks());

describe("outside the shell", () => {
  it("navigates or opens tabs where the shell would open windows", async () => {
    const assign = vi.spyOn(browserNav, "assign").mockImplementation(() => {});
    const openTab = vi
      .spyOn(browserNav, "openTab")
      .mockImplementation(() => {});
    await openCaseWindow({ id: "m 1&x", name: "Rowe" });
    expect(assign).toHaveBeenCalledWith("?view=case&matter=m%201%26x");
    await openItemWindow("m/1", "fact", "f 1", "A fact");
    expect(openTab).toHaveBeenCalledWith(
      "?view=item&matter=m%2F1&kind=fact&id=f%201",
    );
    await openSettingsWindow("files", "m 1");
    expect(openTab).toHaveBeenLastCalledWith(
      "?view=prefs&pane=files&matter=m%201",
    );
    await openSettingsWindow();
    expect(openTab).toHaveBeenLastCalledWith("?view=prefs");
    await openWebPage("/billing");
    expect(openTab).toHaveBeenLastCalledWith(
      "https://app.udazidori.example/billing",
    );
  });

  it("answers dialogs with nothing and downloads instead of saving", async () => {
    const download = vi
      .spyOn(browserNav, "download")
      .mockImplementation(() => {});
    expect(await pickSavePath("a.txt")).toBeNull();
    expect(await pickFiles("Add Files to Evidence", "Add")).toEqual([]);
    expect(await saveServerFile("/api/v1/x", "x.pdf")).toBeNull();
    expect(await saveTextFile("hello", "notes.txt", "txt")).toBe("notes.txt");
    const [blob, name] = download.mock.calls[0]!;
    expect(name).toBe("notes.txt");
    expect(blob.type).toBe("text/plain");
    expect(blob.size).toBe(5);
  });

  it("prints through the browser and leaves notifications and the badge alone", async () => {
    const print = vi.spyOn(browserNav, "print").mockImplementation(() => {});
    await printWindow();
    expect(print).toHaveBeenCalledOnce();
    await expect(
      notifySystem("Uploads finished", "1 file added to evidence"),
    ).resolves.toBeUndefined();
    await expect(setDockBadge(3)).resolves.toBeUndefined();
  });
});

describe("inside the shell", () => {
  afterEach(removeFakeShell);

  it("invokes the window and save commands", async () => {
    const shell = installFakeShell();
    for (const cmd of [
      "open_case",
      "open_item",
      "open_prefs",
      "open_web",
      "print_window",
      "save_text_file",
    ])
      shell.commands.set(cmd, () => null);
    shell.ops.set("dialog.save", () => "/home/a/notes.txt");
    const windows = await import("./windows");
    const services = await import("./services");
    await windows.openCaseWindow({ id: "m1", name: "Rowe v. Tallis" });
    await windows.openItemWindow("m1", "fact", "f1", "A fact");
    await services.openSettingsWindow(undefined, "m1");
    await services.openWebPage("/admin");
    await services.printWindow();
    expect(await windows.saveTextFile("x", "notes.txt", "txt")).toBe(
      "/home/a/notes.txt",
    );
    expect(shell.calls).toEqual([
      { cmd: "open_case", args: { matterId: "m1", title: "Rowe v. Tallis" } },
      {
        cmd: "open_item",
        args: { matterId: "m1", kind: "fact", id: "f1", title: "A fact" },
      },
      { cmd: "open_prefs", args: { pane: null, matterId: "m1" } },
      { cmd: "open_web", args: { path: "/admin" } },
      { cmd: "print_window", args: {} },
      { cmd: "save_text_file", args: { dest: "/home/a/notes.txt", text: "x" } },
    ]);
    expect(shell.shellCalls[0]).toEqual({
      op: "dialog.save",
      args: {
        defaultPath: "notes.txt",
        filters: [{ name: "TXT", extensions: ["txt"] }],
      },
    });
  });

  it.each([
    { answer: "/a.pdf", want: ["/a.pdf"] },
    { answer: ["/a.pdf", "/b.pdf"], want: ["/a.pdf", "/b.pdf"] },
    { answer: null, want: [] },
  ])("picks files as a list: $answer", async ({ answer, want }) => {
    const shell = installFakeShell();
    shell.ops.set("dialog.open", () => answer);
    const windows = await import("./windows");
    expect(await windows.pickFiles("Add Files to Evidence", "Add")).toEqual(
      want,
    );
    expect(shell.shellCalls[0]!.args).toEqual({
      multiple: true,
      directory: false,
      title: "Add Files to Evidence",
      acceptLabel: "Add",
    });
  });

  it("does not save when the save dialog is cancelled", async () => {
    const shell = installFakeShell();
    shell.ops.set("dialog.save", () => null);
    const windows = await import("./windows");
    expect(await windows.saveServerFile("/api/v1/x", "x.pdf")).toBeNull();
    expect(shell.calls).toEqual([]);
  });

  it("notifies only when unfocused, switched on and permitted", async () => {
    const shell = installFakeShell();
    let granted = false;
    shell.ops.set("notification.isPermissionGranted", () => granted);
    shell.ops.set("notification.requestPermission", () =>
      granted ? "granted" : "denied",
    );
    shell.ops.set("notification.show", () => null);
    const { notifySystem: notify } = await import("./notify");
    const shown = () =>
      shell.shellCalls.filter((c) => c.op === "notification.show");
    const focus = vi.spyOn(document, "hasFocus").mockReturnValue(true);
    await notify("Uploads finished", "2 files added to evidence");
    expect(shell.shellCalls).toEqual([]);
    focus.mockReturnValue(false);
    await notify("Uploads finished", "2 files added to evidence");
    expect(shown()).toEqual([]); // permission denied
    granted = true;
    await notify("Uploads finished", "2 files added to evidence");
    expect(shown()).toEqual([
      {
        op: "notification.show",
        args: { title: "Uploads finished", body: "2 files added to evidence" },
      },
    ]);
    localStorage.setItem("zr.notify.uploads", "off");
    await notify("Uploads finished", "1 file added to evidence");
    await notify(
      "Research finished",
      "3 suggestions are waiting for review",
      "ai",
    );
    expect(shown()).toHaveLength(2);
    shell.ops.set("notification.show", () => {
      throw "no session bus";
    });
    await expect(notify("x", "y", "ai")).resolves.toBeUndefined();
  });

  it.each([
    { count: 4, want: 4 },
    { count: 0, want: null },
    { count: -2, want: null },
  ])("sets a badge of $count as $want", async ({ count, want }) => {
    const shell = installFakeShell();
    shell.ops.set("window.setBadgeCount", () => null);
    const { setDockBadge: badge } = await import("./notify");
    await badge(count);
    expect(shell.shellCalls).toEqual([
      { op: "window.setBadgeCount", args: { count: want } },
    ]);
  });
});
