import { describe, expect, it } from "vitest";
import {
  getOpenAtLaunch,
  getTheme,
  initTheme,
  lastRunCases,
  notifyUploadsOn,
  rememberOpenedCase,
  rotateCaseHistory,
  setNotifyUploads,
  setOpenAtLaunch,
  setTheme,
} from "./prefs";

const root = () => document.documentElement;

describe("theme", () => {
  it.each([
    { stored: "dark", want: "dark" },
    { stored: "light", want: "light" },
    { stored: "Dark", want: "system" },
    { stored: "blue", want: "system" },
  ])("a stored $stored reads as $want", ({ stored, want }) => {
    localStorage.setItem("zr.theme", stored);
    expect(getTheme()).toBe(want);
  });

  it("stores a choice, applies it here, and removes the key for system", () => {
    setTheme("dark");
    expect(localStorage.getItem("zr.theme")).toBe("dark");
    expect(root().getAttribute("data-theme")).toBe("dark");
    setTheme("system");
    expect(localStorage.getItem("zr.theme")).toBeNull();
    expect(root().hasAttribute("data-theme")).toBe(false);
  });

  it("follows another window's change through the storage event", () => {
    localStorage.setItem("zr.theme", "light");
    const stop = initTheme();
    expect(root().getAttribute("data-theme")).toBe("light");
    window.dispatchEvent(
      new StorageEvent("storage", { key: "zr.theme", newValue: "dark" }),
    );
    expect(root().getAttribute("data-theme")).toBe("dark");
    window.dispatchEvent(
      new StorageEvent("storage", { key: "zr.other", newValue: "light" }),
    );
    expect(root().getAttribute("data-theme")).toBe("dark");
    window.dispatchEvent(
      new StorageEvent("storage", { key: "zr.theme", newValue: null }),
    );
    expect(root().hasAttribute("data-theme")).toBe(false);
    stop();
  });
});

describe("launch and notification preferences", () => {
  it("keeps only the non-default values", () => {
    setOpenAtLaunch("last");
    expect(getOpenAtLaunch()).toBe("last");
    setOpenAtLaunch("cases");
    expect(localStorage.getItem("zr.openAtLaunch")).toBeNull();
    setNotifyUploads(false);
    expect(localStorage.getItem("zr.notify.uploads")).toBe("off");
    expect(notifyUploadsOn()).toBe(false);
    setNotifyUploads(true);
    expect(localStorage.getItem("zr.notify.uploads")).toBeNull();
  });
});

describe("case history", () => {
  it("records a case once and rotates this run into the last", () => {
    rememberOpenedCase("m1");
    rememberOpenedCase("m2");
    rememberOpenedCase("m1");
    rotateCaseHistory();
    expect(lastRunCases()).toEqual(["m1", "m2"]);
    expect(localStorage.getItem("zr.cases.thisRun")).toBeNull();
  });

  it("turns a history that is not JSON into an empty last run", () => {
    localStorage.setItem("zr.cases.thisRun", "m1,m2");
    rotateCaseHistory();
    expect(localStorage.getItem("zr.cases.lastRun")).toBe("[]");
  });
});
