import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { vi } from "vitest";
import { dismissToast, errorText, showToast, toastStore } from "./toasts";

describe("toasts", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => {
    vi.runOnlyPendingTimers();
    vi.useRealTimers();
    toastStore.set([]);
  });

  const texts = () => toastStore.get().map((t) => t.text);

  it("keeps the last three; the pushed-out toast's timer changes nothing", () => {
    for (const text of ["one", "two", "three", "four"]) showToast(text);
    expect(texts()).toEqual(["two", "three", "four"]);
    vi.advanceTimersByTime(4_999);
    showToast("five");
    expect(texts()).toEqual(["three", "four", "five"]);
    vi.advanceTimersByTime(1);
    expect(texts()).toEqual(["five"]);
  });

  it.each([
    { tone: "info" as const, ms: undefined, life: 5_000 },
    { tone: "error" as const, ms: undefined, life: 8_000 },
    { tone: "info" as const, ms: 20_000, life: 20_000 },
  ])("a $tone toast with ms $ms stays $life ms", ({ tone, ms, life }) => {
    const id = showToast("x", {
      tone,
      ...(ms ? { ms, action: { label: "Install", run: () => {} } } : {}),
    });
    vi.advanceTimersByTime(life - 1);
    expect(toastStore.get().map((t) => t.id)).toContain(id);
    vi.advanceTimersByTime(1);
    expect(toastStore.get()).toEqual([]);
  });

  it("lets a repeated toast replace its twin, with the twin's time renewed", () => {
    showToast("This case’s folder isn’t set on this computer.", {
      tone: "error",
    });
    vi.advanceTimersByTime(7_000);
    const last = showToast("This case’s folder isn’t set on this computer.", {
      tone: "error",
    });
    showToast("Saved");
    showToast("Saved", { tone: "error" }); // another tone is another message
    expect(toastStore.get().map((t) => [t.text, t.tone])).toEqual([
      ["This case’s folder isn’t set on this computer.", "error"],
      ["Saved", "info"],
      ["Saved", "error"],
    ]);
    vi.advanceTimersByTime(7_999);
    expect(toastStore.get().map((t) => t.id)).toContain(last);
  });

  it("numbers toasts in order and dismisses by id", () => {
    const a = showToast("a");
    const b = showToast("b");
    expect(b).toBe(a + 1);
    dismissToast(a);
    dismissToast(a);
    expect(texts()).toEqual(["b"]);
  });
});

describe("errorText", () => {
  it.each([
    {
      error: { status: 404, code: "not_found", message: "Not found." },
      fallback: undefined,
      want: "Not found.",
    },
    { error: new Error("Disk full"), fallback: undefined, want: "Disk full" },
    {
      error: "  no network  ",
      fallback: "Upload failed.",
      want: "Upload failed. no network",
    },
    { error: "   ", fallback: "Upload failed.", want: "Upload failed." },
    { error: null, fallback: undefined, want: "That didn’t save." },
    { error: 42, fallback: undefined, want: "That didn’t save." },
    {
      error: { message: 7 },
      fallback: "Couldn’t undo that.",
      want: "Couldn’t undo that.",
    },
  ])("shows $want", ({ error, fallback, want }) => {
    expect(errorText(error, fallback)).toBe(want);
  });
});
