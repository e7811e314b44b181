import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import {
  act,
  fireEvent,
  render,
  screen,
  waitFor,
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
import type { ItemViewProps } from "../../shared/frame/areas";
import {
  installFakeShell,
  removeFakeShell,
  type FakeShell,
} from "../../shared/testing/fakeShell";

/** A view that shows what its context allows and tries every action. */
function Probe({ ctx, id, mode }: ItemViewProps) {
  return (
    <div>
      <p>
        {id} in {mode}; edit {ctx.can("fact.edit") ? "allowed" : "hidden"};{" "}
        {ctx.readOnly ? "read-only" : "writable"}
      </p>
      <button
        type="button"
        onClick={() => ctx.openItem("fact", "f2", "Fact 2")}
      >
        Related
      </button>
      <button type="button" onClick={() => ctx.askAi("Why?", null)}>
        Ask
      </button>
      <button
        type="button"
        onClick={() => ctx.quickLook("fact", "f3", "Fact 3")}
      >
        Peek
      </button>
    </div>
  );
}

// One fake shell and one import for the file: a fresh import of every area module takes seconds.
let shell: FakeShell;
let windowModule: typeof import("./ItemWindow");
let areasModule: typeof import("../../shared/frame/areas");

beforeAll(async () => {
  shell = installFakeShell("item-m1-f1");
  windowModule = await import("./ItemWindow");
  areasModule = await import("../../shared/frame/areas");
}, 120_000);

afterAll(() => removeFakeShell());

async function openItem(kind: string) {
  shell.calls.length = 0;
  shell.shellCalls.length = 0;
  vi.spyOn(document, "hasFocus").mockReturnValue(true);
  shell.ops.set("window.title", () => "Fact 1");
  shell.ops.set("window.close", () => null);
  shell.ops.set("window.interceptClose", () => null);
  shell.commands.set("open_item", () => null);
  const { ItemWindow } = windowModule;
  const { installAreaRegistry } = areasModule;
  installAreaRegistry([{ facts: { items: { fact: Probe } } }]);
  const client = new QueryClient({
    defaultOptions: { queries: { retry: false } },
  });
  render(
    <QueryClientProvider client={client}>
      <ItemWindow matterId="sample-calder-freight" kind={kind} id="f1" />
    </QueryClientProvider>,
  );
  await waitFor(() => expect(shell.listenerCount("menu")).toBe(1));
  return shell;
}

describe("ItemWindow", () => {
  afterEach(() => vi.restoreAllMocks());

  it("shows the kind's view in window mode with rights only once the case has loaded", async () => {
    await openItem("fact");
    expect(
      screen.getByText(/f1 in window; edit hidden; writable/),
    ).toBeTruthy();
    await screen.findByText(/edit allowed/);
    expect(screen.getByRole("heading", { level: 1 }).textContent).toBe(
      "Fact 1 — Calder Freight v. Norwood Logistics",
    );
  });

  it("opens related items in windows, points Ask AI to the case window and closes on close_tab", async () => {
    const shell = await openItem("fact");
    fireEvent.click(screen.getByRole("button", { name: "Related" }));
    await waitFor(() =>
      expect(shell.calls).toContainEqual({
        cmd: "open_item",
        args: {
          matterId: "sample-calder-freight",
          kind: "fact",
          id: "f2",
          title: "Fact 2",
        },
      }),
    );
    fireEvent.click(screen.getByRole("button", { name: "Ask" }));
    expect(screen.getByText("Ask AI is in the case window")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Peek" }));
    expect(await screen.findByRole("dialog", { name: "Fact 3" })).toBeTruthy();
    act(() => shell.dispatch("menu", "file.close_tab"));
    expect(shell.shellCalls.some((c) => c.op === "window.close")).toBe(true);
  });

  it("says so when no area shows the kind", async () => {
    await openItem("unknown");
    expect(screen.getByText("Can’t open this item")).toBeTruthy();
  });
});
