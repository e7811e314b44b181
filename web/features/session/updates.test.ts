// In-app updates against a fake shell whose update facility the test scripts.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  installFakeShell,
  removeFakeShell,
  type FakeShell,
} from "../../shared/testing/fakeShell";

const NOW = Date.UTC(2026, 2, 2, 8, 0, 0);
const HOUR = 3_600_000;
const KEY = "zr.updates.lastCheck";

let shell: FakeShell;
let available: { version: string; notes?: string | null } | null;

async function load() {
  const updates = await import("./updates");
  const { toastStore } = await import("../../shared/frame/toasts");
  const texts = () => toastStore.get().map((t) => t.text);
  return { ...updates, toastStore, texts };
}

const checks = () =>
  shell.shellCalls.filter((c) => c.op === "update.check").length;
const ops = () => shell.shellCalls.map((c) => c.op);

beforeEach(() => {
  vi.useFakeTimers({ now: NOW });
  shell = installFakeShell();
  available = { version: "0.1.40", notes: "Faster lists." };
  shell.ops.set("update.check", () => available);
  shell.ops.set("update.downloadAndInstall", () => null);
  shell.ops.set("process.relaunch", () => null);
});
afterEach(() => {
  vi.useRealTimers();
  removeFakeShell();
});

describe("dailyUpdateCheck", () => {
  it.each([
    { stored: String(NOW - 23 * HOUR), checked: false },
    { stored: String(NOW - 24 * HOUR), checked: true },
    { stored: null, checked: true },
    { stored: "soon", checked: true },
  ])(
    "with the last check stored as $stored checks: $checked",
    async ({ stored, checked }) => {
      if (stored !== null) localStorage.setItem(KEY, stored);
      const { dailyUpdateCheck, texts } = await load();
      await dailyUpdateCheck();
      expect(checks()).toBe(checked ? 1 : 0);
      expect(localStorage.getItem(KEY)).toBe(checked ? String(NOW) : stored);
      expect(texts()).toEqual(checked ? ["Brivel OZT 0.1.40 is ready"] : []);
    },
  );

  it("says nothing when no update is out, or when the check fails, which keeps the old check time", async () => {
    available = null;
    const { dailyUpdateCheck, texts } = await load();
    await dailyUpdateCheck();
    expect(texts()).toEqual([]);
    expect(localStorage.getItem(KEY)).toBe(String(NOW));

    localStorage.setItem(KEY, "0");
    shell.ops.set("update.check", () => {
      throw {
        status: 0,
        code: "update",
        message: "The update server can’t be reached.",
      };
    });
    await expect(dailyUpdateCheck()).resolves.toBeUndefined();
    expect(texts()).toEqual([]);
    expect(localStorage.getItem(KEY)).toBe("0");
  });

  it("announces for 20 s with an action that installs and restarts", async () => {
    const { dailyUpdateCheck, toastStore } = await load();
    await dailyUpdateCheck();
    const [toast] = toastStore.get();
    expect(toast?.action?.label).toBe("Restart to Update");
    await vi.advanceTimersByTimeAsync(19_999);
    expect(toastStore.get()).toHaveLength(1);
    toast!.action!.run();
    await vi.waitFor(() =>
      expect(ops()).toEqual([
        "update.check",
        "update.downloadAndInstall",
        "process.relaunch",
      ]),
    );
  });
});

describe("installUpdate", () => {
  it("checks first when nothing is held, and says so when the program is up to date", async () => {
    available = null;
    const { installUpdate, texts } = await load();
    await installUpdate();
    expect(ops()).toEqual(["update.check"]);
    expect(texts()).toEqual(["Brivel OZT is up to date"]);
  });

  it("installs what an earlier check found without checking again", async () => {
    const { checkForUpdate, installUpdate, texts } = await load();
    expect(await checkForUpdate()).toEqual({
      version: "0.1.40",
      notes: "Faster lists.",
    });
    await installUpdate();
    expect(ops()).toEqual([
      "update.check",
      "update.downloadAndInstall",
      "process.relaunch",
    ]);
    expect(texts()).toEqual(["Downloading Brivel OZT 0.1.40…"]);
  });

  it.each([
    {
      failure: {
        status: 0,
        code: "update",
        message: "The signature does not match.",
      },
      want: "The signature does not match.",
    },
    { failure: "disk full", want: "The update didn’t install. disk full" },
  ])("reports a failed install as $want", async ({ failure, want }) => {
    shell.ops.set("update.downloadAndInstall", () => {
      throw failure;
    });
    const { installUpdate, toastStore } = await load();
    await installUpdate();
    expect(ops()).not.toContain("process.relaunch");
    expect(toastStore.get().at(-1)).toMatchObject({
      text: want,
      tone: "error",
    });
  });

  it("reports a failed first check instead of doing nothing", async () => {
    shell.ops.set("update.check", () => {
      throw {
        status: 0,
        code: "update",
        message: "The update server can’t be reached.",
      };
    });
    const { installUpdate, toastStore } = await load();
    await installUpdate();
    expect(toastStore.get()).toMatchObject([
      { text: "The update server can’t be reached.", tone: "error" },
    ]);
  });
});

describe("outside the shell", () => {
  it("never checks", async () => {
    removeFakeShell();
    const { checkForUpdate, dailyUpdateCheck, texts } = await load();
    expect(await checkForUpdate()).toBeNull();
    await dailyUpdateCheck();
    expect(localStorage.getItem(KEY)).toBeNull();
    expect(texts()).toEqual([]);
  });
});
