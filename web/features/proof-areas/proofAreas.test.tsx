import { QueryClientProvider } from "@tanstack/react-query";
import {
  act,
  fireEvent,
  render,
  renderHook,
  screen,
} from "@testing-library/react";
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
import { makeQueryClient } from "../../shared/contract/queryClient";
import { toastStore } from "../../shared/frame/toasts";
import { fakeAreaContext } from "../../shared/frame/testing/areaContext";
import {
  installFakeShell,
  removeFakeShell,
  type FakeShell,
} from "../../shared/testing/fakeShell";
import { AskAiPanel } from "./AskAiPanel";
import { TimelineArea } from "./TimelineArea";
import { TimerStatus } from "./TimerStatus";

const withClient = (ui: React.ReactNode) => (
  <QueryClientProvider client={makeQueryClient()}>{ui}</QueryClientProvider>
);

describe("useActivityPing", () => {
  let shell: FakeShell;
  let useActivityPing: typeof import("./useActivityPing").useActivityPing;
  // The hook reads the bridge when its modules load: one import under the fake shell serves
  // every test. A ceiling, not a wait: a first import can take seconds on a busy machine.
  beforeAll(async () => {
    shell = installFakeShell("case-m1");
    ({ useActivityPing } = await import("./useActivityPing"));
  }, 60_000);
  afterAll(() => removeFakeShell());
  beforeEach(() => {
    vi.useFakeTimers();
    shell.calls.length = 0;
    shell.commands.set("api_request", () => null);
    localStorage.setItem("zr.backend", "live");
    vi.spyOn(document, "hasFocus").mockReturnValue(true);
  });
  afterEach(() => {
    vi.useRealTimers();
    vi.restoreAllMocks();
  });

  const pings = () =>
    shell.calls.filter(
      (c) =>
        c.cmd === "api_request" &&
        c.args.path === "/api/v1/matters/m1/time/ping",
    );

  it("pings at once and every two minutes while the user is active, with the screen cut to 120 characters", async () => {
    localStorage.setItem("brivel.lastActivity", String(Date.now()));
    renderHook(() =>
      useActivityPing("m1", `Evidence ${"x".repeat(200)}`, true),
    );
    expect(pings()).toHaveLength(1);
    const body = pings()[0]!.args.body as { screen: string; zone: string };
    expect(body.screen).toHaveLength(120);
    expect(body.zone).toBe(Intl.DateTimeFormat().resolvedOptions().timeZone);
    await act(() => vi.advanceTimersByTimeAsync(2 * 60_000));
    expect(pings()).toHaveLength(2);
    // five minutes and more without activity: no ping
    await act(() => vi.advanceTimersByTimeAsync(4 * 60_000));
    expect(pings()).toHaveLength(3);
  });

  it.each([
    {
      name: "disabled",
      enabled: true,
      screen: "Evidence",
      set: () => {},
      on: false,
    },
    {
      name: "without a screen",
      enabled: true,
      screen: null,
      set: () => {},
      on: true,
    },
    {
      name: "on the sample backend",
      enabled: true,
      screen: "Evidence",
      set: () => localStorage.removeItem("zr.backend"),
      on: true,
    },
    {
      name: "when the window is not focused",
      enabled: true,
      screen: "Evidence",
      set: () => vi.mocked(document.hasFocus).mockReturnValue(false),
      on: true,
    },
  ])("sends nothing $name", async ({ screen: text, set, on }) => {
    localStorage.setItem("brivel.lastActivity", String(Date.now()));
    set();
    renderHook(() => useActivityPing("m1", text, on));
    await act(() => vi.advanceTimersByTimeAsync(2 * 60_000));
    expect(pings()).toHaveLength(0);
  });
});

describe("TimelineArea", () => {
  it.each([
    { stored: "table", shown: "Table" },
    { stored: "timeline", shown: "Timeline" },
    { stored: "cards", shown: "Timeline" },
    { stored: null, shown: "Timeline" },
  ])("opens as $shown when $stored was stored", ({ stored, shown }) => {
    if (stored !== null)
      localStorage.setItem("chronology.timeline.mode", stored);
    render(<TimelineArea ctx={fakeAreaContext()} />);
    expect(screen.getByRole("tab", { selected: true }).textContent).toBe(shown);
  });

  it("stores the mode the user switches to", () => {
    render(<TimelineArea ctx={fakeAreaContext()} />);
    fireEvent.click(screen.getByRole("tab", { name: "Table" }));
    expect(localStorage.getItem("chronology.timeline.mode")).toBe("table");
    fireEvent.click(screen.getByRole("tab", { name: "Timeline" }));
    expect(localStorage.getItem("chronology.timeline.mode")).toBe("timeline");
  });
});

describe("TimerStatus", () => {
  it("shows the running timer of its own case only", async () => {
    const { container } = render(
      withClient(
        <>
          <TimerStatus matterId="sample-calder-freight" />
          <span data-testid="other">
            <TimerStatus matterId="sample-brightwater-supply" />
          </span>
        </>,
      ),
    );
    expect(
      await screen.findByText("Review of bill of lading 4471"),
    ).toBeTruthy();
    // the sample timer was started 25 minutes before the page loaded
    const [, h, m] = /^(\d+):(\d\d):\d\d$/.exec(
      container.querySelector(".timer-status .mono")!.textContent!,
    )!;
    expect(Number(h) * 60 + Number(m)).toBeGreaterThanOrEqual(25);
    expect(Number(h) * 60 + Number(m)).toBeLessThan(40);
    expect(screen.getByTestId("other").textContent).toBe("");
  });
});

describe("AskAiPanel", () => {
  afterEach(() => vi.useRealTimers());

  it("asks a pending question once, with its focus", async () => {
    const onPendingUsed = vi.fn();
    const focus = {
      evidenceId: "cal-0201",
      label: "CAL-0201 · Bill of lading 4471",
    };
    const { rerender } = render(
      <AskAiPanel
        ctx={fakeAreaContext()}
        focus={focus}
        pending="Who signed it?"
        onPendingUsed={onPendingUsed}
        onClose={() => {}}
      />,
    );
    rerender(
      <AskAiPanel
        ctx={fakeAreaContext()}
        focus={focus}
        pending="Who signed it?"
        onPendingUsed={onPendingUsed}
        onClose={() => {}}
      />,
    );
    expect(onPendingUsed).toHaveBeenCalledTimes(1);
    expect(screen.getAllByText("Who signed it?")).toHaveLength(1);
    expect(
      screen.getAllByText("About CAL-0201 · Bill of lading 4471").length,
    ).toBeGreaterThan(0);
  });

  it("announces a finished agent run with a way to the review queue", async () => {
    vi.useFakeTimers();
    const ctx = fakeAreaContext();
    render(
      <AskAiPanel
        ctx={ctx}
        focus={null}
        pending={null}
        onPendingUsed={() => {}}
        onClose={() => {}}
      />,
    );
    fireEvent.click(screen.getByRole("button", { name: "Run Fact finder" }));
    await act(() => vi.advanceTimersByTimeAsync(200));
    expect(toastStore.get().at(-1)?.text).toBe("Fact finder started");
    await act(() => vi.advanceTimersByTimeAsync(3 * 3_000 + 500));
    const done = toastStore.get().at(-1)!;
    expect(done.text).toBe("Fact finder finished · 3 for review");
    done.action!.run();
    expect(ctx.openArea).toHaveBeenCalledWith("review");
  });
});
