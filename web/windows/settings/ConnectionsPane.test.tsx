import { act, fireEvent, screen, within } from "@testing-library/react";
import { afterEach, expect, it, vi } from "vitest";
import { removeFakeShell } from "../../shared/testing/fakeShell";
import { installLiveService, renderWithQueries } from "./testing/liveService";

let visibility: DocumentVisibilityState = "visible";

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
  visibility = "visible";
  removeFakeShell();
});

function setVisibility(state: DocumentVisibilityState) {
  visibility = state;
  act(() => {
    document.dispatchEvent(new Event("visibilitychange", { bubbles: true }));
  });
}

it("refetches every 20 s only while the page is visible, and when the window regains the focus", async () => {
  vi.spyOn(document, "visibilityState", "get").mockImplementation(
    () => visibility,
  );
  vi.useFakeTimers({
    toFake: ["setTimeout", "clearTimeout", "setInterval", "clearInterval"],
    shouldAdvanceTime: true,
  });
  const service = installLiveService();
  const items = [
    {
      key: "clio",
      name: "Clio",
      status: "CONNECTED",
      account: "records@example.com",
      lastSyncAt: null,
      webPath: "/integrations/clio",
      available: true,
    },
    {
      key: "smokeball",
      name: "Smokeball",
      status: "NOT_CONNECTED",
      account: null,
      lastSyncAt: null,
      webPath: "/integrations/smokeball",
      available: false,
    },
    {
      key: "mail",
      name: "Mail",
      status: "NEEDS_ATTENTION",
      account: null,
      lastSyncAt: null,
      webPath: "/integrations/mail",
      available: true,
    },
  ];
  service.route("GET", "/api/v1/integrations", () => ({ items }));
  service.shell.commands.set("open_web", () => null);
  const { ConnectionsPane } = await import("./ConnectionsPane");
  renderWithQueries(<ConnectionsPane />);
  await screen.findByText("Clio");
  const reads = () => service.sent("GET", "/api/v1/integrations").length;
  expect(reads()).toBe(1);

  await act(() => vi.advanceTimersByTimeAsync(20_000));
  expect(reads()).toBe(2);
  setVisibility("hidden");
  await act(() => vi.advanceTimersByTimeAsync(60_000));
  expect(reads()).toBe(2);
  setVisibility("visible");
  await act(() => vi.advanceTimersByTimeAsync(0));
  expect(reads()).toBe(3);
  act(() => {
    window.dispatchEvent(new Event("focus"));
  });
  await act(() => vi.advanceTimersByTimeAsync(0));
  expect(reads()).toBe(4);

  const smokeball = screen
    .getByText("Smokeball")
    .closest(".prefs-case") as HTMLElement;
  expect(within(smokeball).getByText("Not available yet")).toBeTruthy();
  expect(
    within(smokeball).getByRole("button", { name: "Connect…" }),
  ).toHaveProperty("disabled", true);
  const mail = screen.getByText("Mail").closest(".prefs-case") as HTMLElement;
  expect(within(mail).getByText("Needs attention").className).toBe("pill red");
  fireEvent.click(within(mail).getByRole("button", { name: "Manage…" }));
  await act(() => vi.advanceTimersByTimeAsync(0));
  expect(
    service.shell.calls.filter((c) => c.cmd === "open_web").map((c) => c.args),
  ).toEqual([{ path: "/integrations/mail" }]);
});
