import { act, render, screen } from "@testing-library/react";
import { afterEach, expect, it, vi } from "vitest";
import { installFakeShell, removeFakeShell } from "../testing/fakeShell";

afterEach(() => {
  vi.restoreAllMocks();
  removeFakeShell();
  localStorage.clear();
});

it("shows the theme a menu command set in this window", async () => {
  const shell = installFakeShell("prefs");
  const { SettingsWindow } = await import("./placeholderViews");
  vi.spyOn(document, "hasFocus").mockReturnValue(true);
  render(<SettingsWindow />);
  await vi.waitFor(() => expect(shell.listenerCount("menu")).toBe(1));
  act(() => shell.dispatch("menu", "view.theme.dark"));
  expect(localStorage.getItem("zr.theme")).toBe("dark");
  expect(screen.getByRole("radio", { name: "Dark" }).getAttribute("aria-checked")).toBe("true");
  expect(screen.getByRole("radio", { name: "System" }).getAttribute("aria-checked")).toBe("false");
});
