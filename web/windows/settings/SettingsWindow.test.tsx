import {
  act,
  fireEvent,
  screen,
  waitFor,
  within,
} from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { removeFakeShell } from "../../shared/testing/fakeShell";
import { installLiveService, renderWithQueries } from "./testing/liveService";
import { SettingsWindow } from "./SettingsWindow";

afterEach(() => {
  window.history.replaceState(null, "", "/");
  vi.restoreAllMocks();
});

describe("the settings window in a browser, on the sample", () => {
  it("opens General when no pane is asked, and follows a theme chosen in another window", () => {
    window.history.replaceState(null, "", "/index.html?view=prefs");
    renderWithQueries(<SettingsWindow />);
    expect(document.title).toBe("General");
    expect(
      screen.getByRole("button", { name: "Check for Updates" }),
    ).toHaveProperty("disabled", true);
    localStorage.setItem("zr.theme", "dark");
    act(() =>
      window.dispatchEvent(
        new StorageEvent("storage", { key: "zr.theme", newValue: "dark" }),
      ),
    );
    expect(
      screen.getByRole("radio", { name: "Dark" }).getAttribute("aria-checked"),
    ).toBe("true");
    expect(
      screen
        .getByRole("radio", { name: "System" })
        .getAttribute("aria-checked"),
    ).toBe("false");
  });

  it("opens at the asked pane for the asked case, and the toolbar changes the pane alone", async () => {
    window.history.replaceState(
      null,
      "",
      "/index.html?view=prefs&pane=files&matter=sample-brightwater-supply",
    );
    renderWithQueries(<SettingsWindow />);
    expect(document.title).toBe("Files");
    const row = (
      await screen.findByText("Brightwater Supply Agreement")
    ).closest(".prefs-case")!;
    expect(row.classList.contains("hl")).toBe(true);
    const other = screen
      .getByText("Calder Freight v. Norwood Logistics")
      .closest(".prefs-case")!;
    expect(other.classList.contains("hl")).toBe(false);
    // The closed sample case has no row; outside the shell no folder can be chosen.
    expect(screen.queryByText("Okafor v. Lindqvist Dental")).toBeNull();
    expect(
      within(row as HTMLElement).getByRole("button", { name: "Choose…" }),
    ).toHaveProperty("disabled", true);
    await screen.findByText("For the firm");

    fireEvent.click(screen.getByRole("button", { name: "Devices" }));
    expect(document.title).toBe("Devices");
    expect(window.location.search).toBe(
      "?view=prefs&pane=files&matter=sample-brightwater-supply",
    );
    await screen.findByText("Avery’s MacBook Air");
  });
});

describe("the settings window in the shell", () => {
  afterEach(() => removeFakeShell());

  it("names its window after the pane, reports the shell's version, follows the View menu and closes", async () => {
    const service = installLiveService();
    service.shell.ops.set("window.setTitle", () => null);
    service.shell.ops.set("window.close", () => null);
    service.shell.ops.set("app.version", () => "0.2.0");
    service.shell.ops.set("update.check", () => null);
    vi.spyOn(document, "hasFocus").mockReturnValue(true);
    window.history.replaceState(
      null,
      "",
      "/index.html?view=prefs&pane=general",
    );
    const { SettingsWindow: InShell } = await import("./SettingsWindow");
    renderWithQueries(<InShell />);
    await screen.findByText("0.2.0");
    fireEvent.click(screen.getByRole("button", { name: "Check for Updates" }));
    await screen.findByText("Brivel OZT is up to date");
    fireEvent.click(screen.getByRole("button", { name: "Security" }));
    await waitFor(() =>
      expect(
        service.shell.shellCalls
          .filter((c) => c.op === "window.setTitle")
          .map((c) => c.args.title),
      ).toEqual(["General", "Security"]),
    );
    await waitFor(() => expect(service.shell.listenerCount("menu")).toBe(1));
    fireEvent.click(screen.getByRole("button", { name: "General" }));
    act(() => service.shell.dispatch("menu", "view.theme.dark"));
    expect(localStorage.getItem("zr.theme")).toBe("dark");
    expect(
      screen.getByRole("radio", { name: "Dark" }).getAttribute("aria-checked"),
    ).toBe("true");
    expect(
      screen
        .getByRole("radio", { name: "System" })
        .getAttribute("aria-checked"),
    ).toBe("false");
    act(() => service.shell.dispatch("menu", "file.close_window"));
    expect(service.shell.shellCalls.some((c) => c.op === "window.close")).toBe(
      true,
    );
  });

  it("reports a failed update check", async () => {
    const service = installLiveService();
    service.shell.ops.set("update.check", () => {
      throw {
        status: 0,
        code: "update",
        message: "The update server didn’t answer.",
      };
    });
    const { GeneralPane } = await import("./GeneralPane");
    const { Notices } = await import("../../shared/frame/Notices");
    renderWithQueries(
      <>
        <GeneralPane />
        <Notices />
      </>,
    );
    fireEvent.click(screen.getByRole("button", { name: "Check for Updates" }));
    await screen.findByText("The update server didn’t answer.");
  });
});
