// The main window against a fake shell: which screen shows, which commands go out, and how the
// session changes move between the screens.
import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import {
  act,
  fireEvent,
  render,
  screen,
  waitFor,
} from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Matter } from "../../shared/contract/records";
import { DEFAULT_SERVER } from "../../shared/contract/settings";
import {
  installFakeShell,
  removeFakeShell,
  type FakeShell,
} from "../../shared/testing/fakeShell";

const firm = { id: "f1", name: "Harrow & Vance LLP" };
const rowe: Matter = {
  id: "m-rowe",
  name: "Rowe v. Tallis",
  caption: "Ada Rowe v. Tallis Freight",
  court: "Marlow County",
  caseNumber: "24-CV-7",
  role: "LEAD_ATTORNEY",
  closedAt: null,
  firm,
};

let shell: FakeShell;
let matters: Matter[];

function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (failure: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

function useShell() {
  shell = installFakeShell("main");
  matters = [rowe];
  shell.commands.set("api_request", ({ path }) => {
    if (path === "/api/v1/matters") return { matters };
    if (path === "/api/v1/firms")
      return {
        items: [
          {
            ...firm,
            role: "OWNER",
            canOpenCases: true,
            empty: false,
            practiceAreas: [],
            litigation: true,
          },
        ],
      };
    throw { status: 404, code: "not_found", message: "Not found." };
  });
  shell.commands.set("api_meta", () => ({ minDesktopVersion: "0.1.0" }));
  shell.ops.set("app.version", () => "0.1.34");
  shell.ops.set("update.check", () => null);
  shell.commands.set("auth_restore", () => true);
  shell.commands.set("auth_sign_out", () => null);
  shell.commands.set("open_case", () => null);
}

async function mount() {
  const { MainWindow } = await import("./MainWindow");
  const client = new QueryClient({
    defaultOptions: { queries: { retry: false } },
  });
  render(
    <QueryClientProvider client={client}>
      <MainWindow />
    </QueryClientProvider>,
  );
  return client;
}

const cmds = () => shell.calls.map((c) => c.cmd);
const signInButton = () =>
  screen.findByRole("button", { name: "Sign in with your browser" });

afterEach(() => {
  vi.restoreAllMocks();
  removeFakeShell();
  window.history.replaceState(null, "", "/");
});

describe("inside the shell", () => {
  beforeEach(useShell);

  it("shows the sign-in screen at first start without asking any server, after rotating the history", async () => {
    localStorage.setItem("zr.cases.thisRun", '["m-rowe"]');
    await mount();
    await signInButton();
    expect(cmds()).toEqual([]);
    expect(localStorage.getItem("zr.cases.lastRun")).toBe('["m-rowe"]');
    expect(localStorage.getItem("zr.cases.thisRun")).toBeNull();
    // The daily update check starts with the window; it may end after the screen shows.
    await waitFor(() =>
      expect(shell.shellCalls.map((c) => c.op)).toContain("update.check"),
    );
    expect(
      screen.queryByRole("button", { name: "Open the sample case" }),
    ).toBeNull();
    // The default server is stored: no server field inside the shell.
    expect(screen.queryByLabelText("Server")).toBeNull();
  });

  it("treats a stored sample choice as no choice", async () => {
    localStorage.setItem("zr.backend", "sample");
    await mount();
    await signInButton();
    expect(cmds()).toEqual([]);
  });

  it("restores a live session to the cases list, and an idle sign-out returns to sign-in with its message", async () => {
    localStorage.setItem("zr.backend", "live");
    await mount();
    await screen.findByText("Rowe v. Tallis");
    expect(cmds().slice(0, 2)).toEqual(["api_meta", "auth_restore"]);
    await waitFor(() => expect(shell.listenerCount("signed-out-idle")).toBe(1));
    act(() => shell.dispatch("signed-out-idle", null));
    await screen.findByText(
      "Signed out after 15 minutes without activity. Sign in again to carry on.",
    );
    expect(localStorage.getItem("zr.backend")).toBeNull();
  });

  it("shows the update screen when the server needs a newer program, and stays there when none is out", async () => {
    localStorage.setItem("zr.backend", "live");
    shell.commands.set("api_meta", () => ({ minDesktopVersion: "0.1.35" }));
    await mount();
    fireEvent.click(
      await screen.findByRole("button", { name: "Restart to Update" }),
    );
    await screen.findByText("Brivel OZT is up to date");
    expect(
      screen.getByRole("heading", { name: "Update required" }),
    ).toBeTruthy();
    expect(cmds()).not.toContain("auth_restore");
  });

  it("keeps a sign-in running after Cancel and shows the cases when it completes", async () => {
    const pending = deferred<null>();
    shell.commands.set("auth_sign_in", () => pending.promise);
    localStorage.setItem("zr.server", "https://ozt.firm.example");
    await mount();
    const field = await screen.findByLabelText("Server");
    fireEvent.change(field, {
      target: { value: "  https://other.firm.example  " },
    });
    fireEvent.click(await signInButton());
    expect(localStorage.getItem("zr.server")).toBe(
      "https://other.firm.example",
    );
    expect(shell.calls.at(-1)).toEqual({
      cmd: "auth_sign_in",
      args: { server: "https://other.firm.example" },
    });
    await screen.findByText("Finish signing in in your browser.");
    fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
    await signInButton();
    await act(async () => pending.resolve(null));
    await screen.findByText("Rowe v. Tallis");
    expect(localStorage.getItem("zr.backend")).toBe("live");
  });

  it.each([
    {
      failure: { status: 0, code: "timeout", message: "Sign-in timed out." },
      text: "Sign-in timed out.",
    },
    { failure: "listener gone", text: "Sign-in failed." },
  ])("shows a failed sign-in as $text", async ({ failure, text }) => {
    shell.commands.set("auth_sign_in", () => Promise.reject(failure));
    await mount();
    fireEvent.click(await signInButton());
    expect((await screen.findByRole("alert")).textContent).toBe(text);
    expect(localStorage.getItem("zr.backend")).toBeNull();
  });

  it("lets only the newest of two sign-ins report its failure", async () => {
    const first = deferred<null>();
    const second = deferred<null>();
    const answers = [first.promise, second.promise];
    shell.commands.set("auth_sign_in", () => answers.shift());
    await mount();
    fireEvent.click(await signInButton());
    fireEvent.click(await screen.findByRole("button", { name: "Cancel" }));
    fireEvent.click(await signInButton());
    await act(async () =>
      first.reject({
        status: 0,
        code: "timeout",
        message: "Sign-in timed out.",
      }),
    );
    expect(screen.getByText("Finish signing in in your browser.")).toBeTruthy();
    await act(async () => second.resolve(null));
    await screen.findByText("Rowe v. Tallis");
  });

  it("signs out from the cases list even when the service cannot be told", async () => {
    localStorage.setItem("zr.backend", "live");
    shell.commands.set("auth_sign_out", () =>
      Promise.reject({ status: 0, code: "network", message: "offline" }),
    );
    await mount();
    await screen.findByText("Rowe v. Tallis");
    fireEvent.click(screen.getByRole("button", { name: "Sign out" }));
    await signInButton();
    expect(cmds()).toContain("auth_sign_out");
    expect(localStorage.getItem("zr.backend")).toBeNull();
  });

  it("signs out and changes the theme from the menu when the window has the focus", async () => {
    localStorage.setItem("zr.backend", "live");
    vi.spyOn(document, "hasFocus").mockReturnValue(true);
    await mount();
    await screen.findByText("Rowe v. Tallis");
    await waitFor(() => expect(shell.listenerCount("menu")).toBe(1));
    act(() => shell.dispatch("menu", "view.theme.dark"));
    expect(document.documentElement.getAttribute("data-theme")).toBe("dark");
    act(() => shell.dispatch("menu", "file.sign_out"));
    await signInButton();
    expect(cmds()).toContain("auth_sign_out");
  });

  it("launches again when another window changes the backend choice", async () => {
    localStorage.setItem("zr.backend", "live");
    await mount();
    await screen.findByText("Rowe v. Tallis");
    localStorage.removeItem("zr.backend");
    act(() => {
      window.dispatchEvent(
        new StorageEvent("storage", {
          key: "zr.backend",
          oldValue: "live",
          newValue: null,
        }),
      );
    });
    await signInButton();
  });
});

describe("outside the shell", () => {
  it("opens on the sample's cases list", async () => {
    removeFakeShell();
    await mount();
    await screen.findByText("Calder Freight v. Norwood Logistics");
    expect(screen.getByText("Sample")).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Sign out" })).toBeNull();
  });

  it("shows the sign-in screen for ?stage=signin, with the sample on offer and the server behind a button", async () => {
    removeFakeShell();
    window.history.replaceState(null, "", "/index.html?stage=signin");
    await mount();
    expect(((await signInButton()) as HTMLButtonElement).disabled).toBe(true);
    expect(screen.queryByLabelText("Server")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Server…" }));
    fireEvent.change(screen.getByLabelText("Server"), {
      target: { value: "   " },
    });
    fireEvent.blur(screen.getByLabelText("Server"));
    expect(localStorage.getItem("zr.server")).toBe(DEFAULT_SERVER);
    fireEvent.click(
      screen.getByRole("button", { name: "Open the sample case" }),
    );
    await screen.findByText("Calder Freight v. Norwood Logistics");
    expect(localStorage.getItem("zr.backend")).toBe("sample");
  });
});

describe("while the launch waits on the server", () => {
  afterEach(() => vi.useRealTimers());

  it("shows an empty window, and after a moment says it is connecting", async () => {
    useShell();
    shell.commands.set("auth_restore", () => new Promise(() => {}));
    localStorage.setItem("zr.backend", "live");
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    await mount();
    await act(async () => vi.advanceTimersByTimeAsync(900));
    expect(screen.queryByText("Connecting to your firm’s server…")).toBeNull();
    expect(document.querySelector(".drag")).not.toBeNull();
    await act(async () => vi.advanceTimersByTimeAsync(200));
    expect(screen.getByText("Connecting to your firm’s server…")).toBeTruthy();
  });
});
