import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import {
  act,
  fireEvent,
  render,
  screen,
  waitFor,
  within,
} from "@testing-library/react";
import {
  afterAll,
  afterEach,
  beforeAll,
  describe,
  expect,
  it,
  vi,
} from "vitest";
import type { AreaContext, AreaModule } from "../../shared/frame/areas";
import {
  installFakeShell,
  removeFakeShell,
  type FakeShell,
} from "../../shared/testing/fakeShell";

const MATTER = "m1";
const standingOk = {
  firm: "ok",
  readOnlyUntil: null,
  suspended: false,
  closed: false,
  moduleHeld: true,
};

function detail(over: Record<string, unknown> = {}) {
  return {
    id: MATTER,
    name: "Calder Freight",
    caption: "Calder v. Norwood",
    court: null,
    caseNumber: "24-CV-1",
    role: "LEAD_ATTORNEY",
    closedAt: null,
    firm: { id: "f", name: "Firm" },
    practiceArea: "LITIGATION",
    capabilities: ["evidence.upload", "count.edit", "ai.query", "audit.read"],
    standing: standingOk,
    badges: { evidence: 3, unresolved: 2, gaps: 0, affidavits: 0, review: 4 },
    practice: { outside: ["/discovery"] },
    ...over,
  };
}

interface Service {
  matter: () => unknown;
}

// One fake shell and one import of the window for the whole file: importing the window with every
// area module afresh for each test takes seconds on a busy machine.
let shell: FakeShell;
let windowModule: typeof import("./CaseWindow");
let areasModule: typeof import("../../shared/frame/areas");

beforeAll(async () => {
  shell = installFakeShell(`case-${MATTER}`);
  windowModule = await import("./CaseWindow");
  areasModule = await import("../../shared/frame/areas");
}, 120_000);

afterAll(() => removeFakeShell());

/** The desktop shell on the live backend: the service answers from `service`, everything else fails. */
function liveShell(service: Service): FakeShell {
  shell.calls.length = 0;
  shell.shellCalls.length = 0;
  localStorage.setItem("zr.backend", "live");
  shell.commands.set("api_request", (args) => {
    if (args.path === `/api/v1/matters/${MATTER}`) return service.matter();
    if (args.path === "/api/v1/me")
      return { id: "u", name: "Ada Quill", mfaEnabled: false };
    if (args.path === "/api/v1/matters") return { matters: [detail()] };
    throw { status: 404, code: "not_found", message: "Not found." };
  });
  for (const op of [
    "window.setTitle",
    "window.setBadgeCount",
    "window.close",
    "window.interceptClose",
  ])
    shell.ops.set(op, () => null);
  for (const cmd of ["show_cases", "open_item", "auth_sign_out"])
    shell.commands.set(cmd, () => null);
  vi.spyOn(document, "hasFocus").mockReturnValue(true);
  return shell;
}

/** An overview page with a text field and buttons that use its context. */
function Overview({ ctx }: { ctx: AreaContext }) {
  return (
    <div>
      <input aria-label="Note" />
      <button type="button" onClick={() => ctx.openArea("gaps")}>
        Gaps
      </button>
      <button type="button" onClick={() => ctx.openArea("disclosures")}>
        Disclosures
      </button>
      <button type="button" onClick={() => ctx.setStatus("Three selected")}>
        Select
      </button>
      <button
        type="button"
        onClick={() =>
          ctx.askAi("Who signed it?", { evidenceId: "e1", label: "CAL-0101" })
        }
      >
        Ask about it
      </button>
    </div>
  );
}

async function openWindow(shell: FakeShell) {
  const { CaseWindow } = windowModule;
  const { installAreaRegistry, readInRequest } = areasModule;
  const registry: AreaModule[] = [{ overview: { List: Overview } }];
  installAreaRegistry(registry);
  const client = new QueryClient({
    defaultOptions: { queries: { retry: false } },
  });
  render(
    <QueryClientProvider client={client}>
      <CaseWindow matterId={MATTER} />
    </QueryClientProvider>,
  );
  await waitFor(() => expect(shell.listenerCount("menu")).toBe(1));
  const menu = (id: string) => act(() => shell.dispatch("menu", id));
  return { menu, readInRequest };
}

const tabNames = () => screen.queryAllByRole("tab").map((t) => t.textContent);
const activeName = () =>
  screen
    .getAllByRole("tab")
    .find((t) => t.getAttribute("aria-selected") === "true")?.textContent;

describe("CaseWindow", () => {
  afterEach(() => vi.restoreAllMocks());

  it("opens on Overview and Evidence and walks, opens and closes tabs by menu id", async () => {
    const shell = liveShell({ matter: () => detail() });
    const { menu } = await openWindow(shell);
    await screen.findByRole("tab", { name: /Overview/ });
    expect(tabNames()).toEqual(["Overview", "Evidence"]);
    expect(activeName()).toBe("Overview");
    expect(shell.shellCalls).toContainEqual({
      op: "window.setTitle",
      args: { title: "Calder Freight — Overview" },
    });

    menu("case.facts");
    expect(tabNames()).toEqual(["Overview", "Evidence", "Facts"]);
    menu("window.next_tab");
    expect(activeName()).toBe("Overview");
    menu("window.prev_tab");
    expect(activeName()).toBe("Facts");

    menu("file.close_tab");
    menu("file.close_tab");
    menu("file.close_tab");
    expect(screen.getByText("No tabs open")).toBeTruthy();
    expect(shell.shellCalls.some((c) => c.op === "window.close")).toBe(false);
    menu("file.close_tab");
    expect(shell.shellCalls.some((c) => c.op === "window.close")).toBe(true);
  });

  it("keeps the loaded case and what the user typed when a background refetch fails", async () => {
    let fail: unknown = null;
    const shell = liveShell({
      matter: () => {
        if (fail) throw fail;
        return detail();
      },
    });
    const { menu } = await openWindow(shell);
    const note = (await screen.findByRole("textbox", {
      name: "Note",
    })) as HTMLInputElement;
    fireEvent.change(note, { target: { value: "draft text" } });
    expect(screen.getByText("Connected")).toBeTruthy();

    fail = { status: 503, code: "server", message: "The service is busy." };
    menu("view.reload");
    await screen.findByText("Offline");
    expect(screen.getByRole("textbox", { name: "Note" })).toBe(note);
    expect(note.value).toBe("draft text");

    fail = null;
    menu("view.reload");
    await screen.findByText("Connected");

    fail = { status: 404, code: "not_found", message: "Not found." };
    menu("view.reload");
    await screen.findByText("You’re not on this case");
    fireEvent.click(screen.getByRole("button", { name: "Cases" }));
    await waitFor(() =>
      expect(shell.shellCalls.some((c) => c.op === "window.close")).toBe(true),
    );
    expect(shell.calls.some((c) => c.cmd === "show_cases")).toBe(true);
  });

  it("records no activity when it moves between its screens", async () => {
    let fail: unknown = null;
    const shell = liveShell({
      matter: () => {
        if (fail) throw fail;
        return detail();
      },
    });
    const { menu } = await openWindow(shell);
    await screen.findByRole("tab", { name: /Overview/ });
    const quiet = String(Date.now() - 600_000); // ten minutes without activity anywhere
    localStorage.setItem("brivel.lastActivity", quiet);
    fail = { status: 404, code: "not_found", message: "Not found." };
    menu("view.reload");
    await screen.findByText("You’re not on this case");
    fail = null;
    menu("view.reload");
    await screen.findByRole("tab", { name: /Overview/ });
    expect(localStorage.getItem("brivel.lastActivity")).toBe(quiet);
  });

  it.each([
    {
      failure: { status: 401, code: "unauthorized", message: "Sign in." },
      text: "Signed out",
    },
    {
      failure: { status: 500, code: "server", message: "The service failed." },
      text: "Can’t open this case",
    },
  ])(
    "shows the error screen when the first load fails with $failure.status",
    async ({ failure, text }) => {
      const shell = liveShell({
        matter: () => {
          throw failure;
        },
      });
      await openWindow(shell);
      await screen.findByText(text);
      if (failure.status === 500)
        expect(screen.getByText("The service failed.")).toBeTruthy();
      expect(screen.queryByRole("tab")).toBeNull();
    },
  );

  it("keeps areas the practice puts outside shut and shows each tab's own status text", async () => {
    const shell = liveShell({ matter: () => detail() });
    await openWindow(shell);
    fireEvent.click(await screen.findByRole("button", { name: "Gaps" }));
    expect(tabNames()).toEqual(["Overview", "Evidence"]);
    fireEvent.click(screen.getByRole("button", { name: "Select" }));
    expect(
      within(screen.getByRole("contentinfo", { name: "Status" })).getByText(
        "Three selected",
      ),
    ).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Disclosures" }));
    expect(activeName()).toBe("Disclosures");
    expect(screen.queryByText("Three selected")).toBeNull();
  });

  it("shows the read-only banner and drops a read-in request it cannot serve", async () => {
    const shell = liveShell({
      matter: () => detail({ standing: { ...standingOk, closed: true } }),
    });
    const { readInRequest } = await openWindow(shell);
    await screen.findByText("Case closed · read-only");
    act(() =>
      readInRequest.set({ evidenceId: "e1", title: "CAL-1 · Complaint" }),
    );
    expect(readInRequest.get()).toBeNull();
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("opens the read-in dialog from the menu and on an evidence row's request", async () => {
    const shell = liveShell({ matter: () => detail() });
    const { menu, readInRequest } = await openWindow(shell);
    await screen.findByRole("tab", { name: /Overview/ });
    menu("file.read_in");
    expect(
      await screen.findByRole("dialog", { name: "Read In a Pleading" }),
    ).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
    expect(screen.queryByRole("dialog")).toBeNull();
    shell.commands.set("api_stream", () => new Promise(() => {})); // the reading keeps streaming
    act(() =>
      readInRequest.set({ evidenceId: "e1", title: "CAL-1 · Complaint" }),
    );
    expect(
      screen.getByRole("dialog", {
        name: "Read In a Pleading — CAL-1 · Complaint",
      }),
    ).toBeTruthy();
    await waitFor(() =>
      expect(shell.calls.some((c) => c.cmd === "api_stream")).toBe(true),
    );
  });

  it("opens Ask AI with an area's question and focus, and forgets the focus when it closes", async () => {
    const shell = liveShell({
      matter: () => detail({ capabilities: ["assistant.panel"] }),
    });
    const { menu } = await openWindow(shell);
    fireEvent.click(
      await screen.findByRole("button", { name: "Ask about it" }),
    );
    const panel = screen.getByRole("complementary", { name: "Ask AI" });
    expect(panel.querySelector(".ai-focus")?.textContent).toBe(
      "About CAL-0101",
    );
    expect(await within(panel).findByText("Who signed it?")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Ask AI" }).className).toContain(
      "secondary",
    );
    menu("view.ask_ai");
    expect(screen.queryByRole("complementary", { name: "Ask AI" })).toBeNull();
    menu("view.ask_ai");
    expect(
      screen
        .getByRole("complementary", { name: "Ask AI" })
        .querySelector(".ai-focus"),
    ).toBeNull();
  });

  it("signs out: the service, the backend choice, the cases window, then this window goes", async () => {
    const shell = liveShell({ matter: () => detail() });
    shell.commands.set("auth_sign_out", () => {
      throw { status: 0, code: "network", message: "Offline." };
    });
    const { menu } = await openWindow(shell);
    await screen.findByRole("tab", { name: /Overview/ });
    menu("file.sign_out");
    await waitFor(() =>
      expect(shell.shellCalls.some((c) => c.op === "window.close")).toBe(true),
    );
    expect(
      shell.calls
        .map((c) => c.cmd)
        .filter((c) => c === "auth_sign_out" || c === "show_cases"),
    ).toEqual(["auth_sign_out", "show_cases"]);
    expect(localStorage.getItem("zr.backend")).toBeNull();
  });

  it("badges the window with the review count while the user may query the AI", async () => {
    const shell = liveShell({ matter: () => detail() });
    await openWindow(shell);
    await screen.findByRole("tab", { name: /Overview/ });
    await waitFor(() =>
      expect(shell.shellCalls).toContainEqual({
        op: "window.setBadgeCount",
        args: { count: 4 },
      }),
    );
  });
});
