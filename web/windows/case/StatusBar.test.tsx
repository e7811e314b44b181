import { act, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { StatusBar } from "./StatusBar";

afterEach(() => vi.useRealTimers());

describe("StatusBar", () => {
  it("ages the last sync on its own clock, every five seconds", () => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date("2026-03-02T10:00:00Z"));
    const bar = (syncedAt: number) => (
      <StatusBar
        connection="live"
        syncedAt={syncedAt}
        tabStatus={null}
        role="Lead attorney"
      />
    );
    const { rerender } = render(bar(Date.now()));
    expect(screen.getByText("Synced 0 s ago")).toBeTruthy();
    act(() => vi.advanceTimersByTime(5_000));
    expect(screen.getByText("Synced 5 s ago")).toBeTruthy();
    act(() => vi.advanceTimersByTime(115_000));
    expect(screen.getByText("Synced 2 min ago")).toBeTruthy();
    // A fresh sync reads as new at once, not at the next tick.
    rerender(bar(Date.now()));
    expect(screen.getByText("Synced 0 s ago")).toBeTruthy();
  });
});
