// The idle watch against a fake shell and a clock the test moves.
import { act, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  installFakeShell,
  removeFakeShell,
  type FakeShell,
} from "../../shared/testing/fakeShell";
import { IDLE_WARNING_TEXT } from "./idle";

const START = Date.UTC(2026, 0, 5, 9, 0, 0);
const KEY = "brivel.lastActivity";

let shell: FakeShell;

async function mountWatch(backend: "live" | "sample" = "live") {
  localStorage.setItem("zr.backend", backend);
  const { IdleWatch } = await import("./IdleWatch");
  return render(<IdleWatch />);
}

/** Moves the clock to `seconds` after the start, running every tick on the way. */
async function at(seconds: number) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(START + seconds * 1000 - Date.now());
  });
}

const lockCalls = () => shell.calls.filter((c) => c.cmd === "lock_idle").length;
const warningShown = () => screen.queryByRole("status") !== null;

beforeEach(() => {
  vi.useFakeTimers({ now: START });
  shell = installFakeShell();
  shell.commands.set("lock_idle", () => null);
});
afterEach(() => {
  vi.useRealTimers();
  removeFakeShell();
});

describe("IdleWatch", () => {
  it("writes the shared time on mounting, warns from 14 minutes and signs out once at 15", async () => {
    localStorage.setItem(KEY, String(START - 600_000)); // ten quiet minutes before this window opened
    await mountWatch();
    expect(localStorage.getItem(KEY)).toBe(String(START));
    await at(835);
    expect(warningShown()).toBe(false);
    await at(840);
    expect(screen.getByRole("status").textContent).toBe(IDLE_WARNING_TEXT);
    expect(screen.getByRole("status").className).toBe("idle-warning");
    await at(895);
    expect(lockCalls()).toBe(0);
    await at(900);
    expect(lockCalls()).toBe(1);
    expect(warningShown()).toBe(false);
    await at(960);
    expect(lockCalls()).toBe(1);
  });

  it("starts afresh when the window mounts a watch again, as the cases list does after a new sign-in", async () => {
    const first = await mountWatch();
    await at(900);
    expect(lockCalls()).toBe(1);
    first.unmount(); // signed out: the main window leaves its cases screen
    await at(1500); // ten minutes on the sign-in screen, then signed in again
    await mountWatch();
    expect(localStorage.getItem(KEY)).toBe(String(START + 1_500_000));
    await at(1500 + 835);
    expect(lockCalls()).toBe(1);
    expect(warningShown()).toBe(false);
    await at(1500 + 900);
    expect(lockCalls()).toBe(2);
  });

  it("asks again at the next tick after lock_idle fails", async () => {
    let failures = 1;
    shell.commands.set("lock_idle", () => {
      if (failures-- > 0)
        throw { status: 0, code: "network", message: "offline" };
      return null;
    });
    await mountWatch();
    await at(900);
    expect(lockCalls()).toBe(1);
    await at(905);
    expect(lockCalls()).toBe(2);
    await at(930);
    expect(lockCalls()).toBe(2);
  });

  it("stays quiet while the user works in another window", async () => {
    await mountWatch();
    for (let s = 4; s <= 1200; s += 4) {
      // Another window writes the key now and then, throttled to every few seconds.
      localStorage.setItem(KEY, String(START + s * 1000));
      await at(s);
      expect(warningShown()).toBe(false);
    }
    expect(lockCalls()).toBe(0);
  });

  it("hides the warning at the next tick after activity here, and throttles its own writes", async () => {
    await mountWatch();
    await at(850);
    expect(warningShown()).toBe(true);
    act(() => {
      window.dispatchEvent(new Event("pointermove"));
    });
    expect(localStorage.getItem(KEY)).toBe(String(START + 850_000));
    await at(852);
    act(() => {
      window.dispatchEvent(new KeyboardEvent("keydown"));
    });
    // Two seconds after its last write: kept in memory only.
    expect(localStorage.getItem(KEY)).toBe(String(START + 850_000));
    await at(855);
    expect(warningShown()).toBe(false);
    // Activity counts from the last event, not the last write.
    await at(852 + 835);
    expect(warningShown()).toBe(false);
    await at(1695); // the first tick at or after 840 s from the key press
    expect(warningShown()).toBe(true);
  });

  it("counts scrolling inside the page as activity", async () => {
    await mountWatch();
    const list = document.createElement("div");
    document.body.append(list);
    await at(850);
    act(() => {
      list.dispatchEvent(new Event("scroll")); // does not bubble: heard in the capture phase
    });
    await at(855);
    expect(warningShown()).toBe(false);
    list.remove();
  });

  it("never warns or signs out on the sample backend", async () => {
    await mountWatch("sample");
    await at(1000);
    expect(warningShown()).toBe(false);
    expect(lockCalls()).toBe(0);
  });

  it("stops its timer and listeners when it goes away", async () => {
    const view = await mountWatch();
    view.unmount();
    await at(1000);
    expect(lockCalls()).toBe(0);
  });
});

describe("IdleWatch outside the shell", () => {
  it("does nothing at all", async () => {
    removeFakeShell();
    localStorage.setItem("zr.backend", "live");
    const { IdleWatch } = await import("./IdleWatch");
    render(<IdleWatch />);
    await at(1000);
    expect(localStorage.getItem(KEY)).toBeNull();
    expect(warningShown()).toBe(false);
  });
});
