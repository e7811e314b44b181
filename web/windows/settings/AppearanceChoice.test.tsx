import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { getTheme } from "../../shared/frame/prefs";
import { undoStack } from "../../shared/frame/undo";
import { AppearanceChoice, SETTLE_MS, showTheme } from "./AppearanceChoice";

describe("the appearance choice", () => {
  beforeEach(() => {
    vi.useFakeTimers();
    showTheme("system");
    undoStack.set([]);
  });
  afterEach(() => vi.useRealTimers());

  const checked = () =>
    screen.getByRole("radio", { checked: true }).textContent;
  const arrow = () =>
    fireEvent.keyDown(document.activeElement!, { key: "ArrowRight" });

  it("takes the choice the arrows rest on as one change", async () => {
    render(<AppearanceChoice />);
    screen.getByRole("radio", { name: "System" }).focus();
    arrow();
    arrow();
    expect(checked()).toBe("Dark");
    expect(getTheme()).toBe("system");
    await act(async () => vi.advanceTimersByTime(SETTLE_MS - 1));
    expect(undoStack.get()).toHaveLength(0);
    await act(async () => vi.advanceTimersByTime(1));
    expect(getTheme()).toBe("dark");
    expect(undoStack.get().map((a) => a.label)).toEqual([
      "Changed the appearance to dark",
    ]);
  });

  it("takes it at once when the focus leaves or a choice is clicked", async () => {
    render(
      <>
        <AppearanceChoice />
        <button type="button">After</button>
      </>,
    );
    screen.getByRole("radio", { name: "System" }).focus();
    arrow();
    await act(async () =>
      screen.getByRole("button", { name: "After" }).focus(),
    );
    expect(getTheme()).toBe("light");
    await act(async () =>
      fireEvent.click(screen.getByRole("radio", { name: "Dark" })),
    );
    expect(getTheme()).toBe("dark");
    await act(async () => vi.advanceTimersByTime(SETTLE_MS));
    expect(undoStack.get()).toHaveLength(2);
  });
});
