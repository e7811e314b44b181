// The launch the page's first script starts before any window renders: what it asks the shell,
// and how the main window takes it over without asking again.
import { QueryClientProvider } from "@tanstack/react-query";
import { act, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import {
  installFakeShell,
  removeFakeShell,
  type FakeShell,
} from "../../shared/testing/fakeShell";
import { matter } from "./testMatters";

const rowe = matter("m-rowe", "Rowe v. Tallis");

function liveShell(restore: () => unknown, minimum = "0.1.0"): FakeShell {
  const shell = installFakeShell("main");
  shell.commands.set("api_meta", () => ({ minDesktopVersion: minimum }));
  shell.ops.set("app.version", () => "0.1.34");
  shell.ops.set("update.check", () => null);
  shell.commands.set("auth_restore", restore);
  shell.commands.set("api_request", ({ path }) =>
    path === "/api/v1/matters" ? { matters: [rowe] } : { items: [] },
  );
  localStorage.setItem("zr.backend", "live");
  return shell;
}

// What went to the native side: commands, with the request's path for api_request.
const asked = (shell: FakeShell) =>
  shell.calls.map((c) =>
    c.cmd === "api_request" ? `GET ${String(c.args.path)}` : c.cmd,
  );

// The page's own modules, fresh after the fake shell: the window shares the early launch's cache.
async function pageModules() {
  const early = await import("./earlyLaunch");
  const { queryClient } = await import("../../shared/contract/queryClient");
  const { MainWindow } = await import("./MainWindow");
  const mount = () =>
    render(
      <QueryClientProvider client={queryClient}>
        <MainWindow />
      </QueryClientProvider>,
    );
  return { early, mount };
}

afterEach(() => {
  vi.useRealTimers();
  removeFakeShell();
});

describe("the launch started by the page", () => {
  it.each([
    {
      name: "a restored session lands on the list, its answers already in",
      restore: () => true,
      minimum: "0.1.0",
      want: [
        "api_meta",
        "auth_restore",
        "GET /api/v1/matters",
        "GET /api/v1/firms",
      ],
      shows: "Rowe v. Tallis",
    },
    {
      name: "no session to restore lands on the sign-in screen",
      restore: () => false,
      minimum: "0.1.0",
      want: ["api_meta", "auth_restore"],
      shows: "Sign in with your browser",
    },
    {
      name: "a failed restore shows its message on the sign-in screen",
      restore: () =>
        Promise.reject({
          status: 0,
          code: "network",
          message: "Can't reach Brivel OZT: refused",
        }),
      minimum: "0.1.0",
      want: ["api_meta", "auth_restore"],
      shows: "Can't reach Brivel OZT: refused",
    },
    {
      name: "a server that needs a newer program gets no restore",
      restore: () => true,
      minimum: "0.2.0",
      want: ["api_meta"],
      shows: "Update required",
    },
  ])(
    "$name, and the window asks nothing again",
    async ({ restore, minimum, want, shows }) => {
      const shell = liveShell(restore, minimum);
      const { early, mount } = await pageModules();
      early.startLaunch();
      expect(asked(shell)).toEqual(["api_meta"]); // before any window exists
      await early.earlyLaunchSettled(5_000);
      expect(asked(shell)).toEqual(want);
      mount();
      // In the window's first render: no checking screen between.
      expect(screen.getByText(shows)).toBeTruthy();
      await act(async () => {}); // the window's launch takes the early one over
      expect(screen.getByText(shows)).toBeTruthy();
      expect(asked(shell)).toEqual(want);
    },
  );

  it("lets the window show its checking screen when the restore is slow, then the list", async () => {
    let answer!: (restored: boolean) => void;
    const shell = liveShell(
      () => new Promise<boolean>((done) => (answer = done)),
    );
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    const { early, mount } = await pageModules();
    early.startLaunch();
    let waited = false;
    void early.earlyLaunchSettled(250).then(() => (waited = true));
    await act(async () => vi.advanceTimersByTimeAsync(249));
    expect(waited).toBe(false);
    await act(async () => vi.advanceTimersByTimeAsync(1));
    expect(waited).toBe(true);
    vi.useRealTimers();
    mount();
    expect(document.querySelector(".checking")).not.toBeNull();
    await act(async () => answer(true));
    await screen.findByText("Rowe v. Tallis");
    expect(asked(shell).filter((c) => c === "auth_restore")).toHaveLength(1);
  });

  it("holds the page's long work back until the restore is asked", async () => {
    const shell = liveShell(() => true);
    const { early } = await pageModules();
    early.startLaunch();
    await early.afterRestoreAsked();
    expect(asked(shell)).toEqual(["api_meta", "auth_restore"]);
    await early.earlyLaunchSettled(5_000);
  });

  it("holds it back for 50 ms at most while the server does not answer", async () => {
    const shell = liveShell(() => true);
    shell.commands.set("api_meta", () => new Promise(() => {}));
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    const { early } = await pageModules();
    early.startLaunch();
    let held = true;
    void early.afterRestoreAsked().then(() => (held = false));
    await act(async () => vi.advanceTimersByTimeAsync(49));
    expect(held).toBe(true);
    await act(async () => vi.advanceTimersByTimeAsync(1));
    expect(held).toBe(false);
    expect(asked(shell)).toEqual(["api_meta"]);
  });

  it("starts nothing without a live choice: the window shows the sign-in at once", async () => {
    const shell = liveShell(() => true);
    localStorage.removeItem("zr.backend");
    const { early, mount } = await pageModules();
    early.startLaunch();
    await early.earlyLaunchSettled(5_000);
    mount();
    expect(screen.getByText("Sign in with your browser")).toBeTruthy();
    await act(async () => {});
    expect(asked(shell)).toEqual([]);
  });
});
