import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  installFakeShell,
  removeFakeShell,
  type FakeShell,
} from "../testing/fakeShell";

describe("the close guard", () => {
  let shell: FakeShell;
  let guard: typeof import("./closeGuard");

  beforeEach(async () => {
    vi.useFakeTimers();
    shell = installFakeShell("case-m1");
    shell.ops.set("window.interceptClose", () => null);
    shell.ops.set("window.destroy", () => null);
    guard = await import("./closeGuard");
    guard.installCloseGuard();
    guard.installCloseGuard(); // a second call does nothing
    await vi.waitFor(() =>
      expect(shell.listenerCount("close-requested")).toBe(1),
    );
  });
  afterEach(() => {
    vi.useRealTimers();
    removeFakeShell();
  });

  const destroyed = () =>
    shell.shellCalls.filter((c) => c.op === "window.destroy").length;

  it("intercepts the close once and closes at once with nothing pending", async () => {
    expect(
      shell.shellCalls.filter((c) => c.op === "window.interceptClose"),
    ).toEqual([{ op: "window.interceptClose", args: { on: true } }]);
    shell.dispatch("close-requested", null);
    await vi.advanceTimersByTimeAsync(0);
    expect(destroyed()).toBe(1);
  });

  it("waits for every flush, failed ones included, then destroys", async () => {
    let finish!: () => void;
    const save = vi.fn(() => new Promise<void>((r) => (finish = r)));
    const unlock = vi.fn(() => Promise.reject(new Error("locked elsewhere")));
    guard.registerCloseFlush(save);
    guard.registerCloseFlush(unlock);
    shell.dispatch("close-requested", null);
    await vi.advanceTimersByTimeAsync(1_000);
    expect(save).toHaveBeenCalledOnce();
    expect(unlock).toHaveBeenCalledOnce();
    expect(destroyed()).toBe(0);
    finish();
    await vi.advanceTimersByTimeAsync(0);
    expect(destroyed()).toBe(1);
  });

  it("gives up waiting after five seconds and empties the set", async () => {
    const hang = vi.fn(() => new Promise<void>(() => {}));
    guard.registerCloseFlush(hang);
    shell.dispatch("close-requested", null);
    await vi.advanceTimersByTimeAsync(4_999);
    expect(destroyed()).toBe(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(destroyed()).toBe(1);
    shell.dispatch("close-requested", null);
    await vi.advanceTimersByTimeAsync(0);
    expect(hang).toHaveBeenCalledOnce(); // the set was emptied
  });

  it("runs no flush that was removed, and ignores a second request while waiting", async () => {
    const removed = vi.fn(async () => {});
    const remove = guard.registerCloseFlush(removed);
    remove();
    const slow = vi.fn(() => new Promise<void>((r) => setTimeout(r, 100)));
    guard.registerCloseFlush(slow);
    shell.dispatch("close-requested", null);
    shell.dispatch("close-requested", null);
    await vi.advanceTimersByTimeAsync(100);
    expect(removed).not.toHaveBeenCalled();
    expect(slow).toHaveBeenCalledOnce();
    expect(destroyed()).toBe(1);
  });
});

describe("the close guard outside the shell", () => {
  it("installs nothing", async () => {
    vi.resetModules();
    const guard = await import("./closeGuard");
    expect(() => guard.installCloseGuard()).not.toThrow();
  });
});
