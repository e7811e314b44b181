import { afterEach, describe, expect, it } from "vitest";
import {
  installFakeShell,
  removeFakeShell,
} from "../../shared/testing/fakeShell";
import { isOlderThan } from "./version";

describe("isOlderThan", () => {
  it.each([
    { own: "0.1.34", min: "0.1.35", want: true },
    { own: "0.1.34", min: "0.2", want: true },
    { own: "0.1.34", min: "0.1.34.9", want: false },
    { own: "0.1.34", min: "0.1.x", want: false },
    { own: "0.1.34", min: "0.1.34", want: false },
    { own: "0.1.34", min: "0.1.33", want: false },
    { own: "0.1.34.1", min: "0.1.34.2", want: false },
    { own: "1", min: "1.0.1", want: true },
    { own: "0..5", min: "0.0.6", want: true },
    { own: "0.1.34", min: "3-beta", want: false },
    { own: "3-beta", min: "4", want: false },
  ])("$own against minimum $min: $want", ({ own, min, want }) => {
    expect(isOlderThan(own, min)).toBe(want);
  });
});

describe("needsNewerApp", () => {
  afterEach(removeFakeShell);

  it.each([
    { meta: { minDesktopVersion: "0.1.35" }, want: true },
    { meta: { minDesktopVersion: "0.1.34" }, want: false },
    { meta: {}, want: false },
    {
      meta: { failure: { status: 503, code: "server", message: "Down." } },
      want: false,
    },
    {
      meta: { minDesktopVersion: "9.0.0" },
      version: { failure: "no version" },
      want: false,
    },
    {
      meta: { minDesktopVersion: "9.0.0" },
      version: { answer: 8 },
      want: false,
    },
  ])("answers $want for meta $meta", async ({ meta, version, want }) => {
    const shell = installFakeShell();
    shell.commands.set("api_meta", () => {
      if ("failure" in meta) throw meta.failure;
      return meta;
    });
    shell.ops.set("app.version", () => {
      if (version && "failure" in version) throw version.failure;
      return version && "answer" in version ? version.answer : "0.1.34";
    });
    localStorage.setItem("zr.server", "https://ozt.firm.example");
    const { needsNewerApp } = await import("./version");
    expect(await needsNewerApp()).toBe(want);
    expect(shell.calls[0]).toEqual({
      cmd: "api_meta",
      args: { server: "https://ozt.firm.example" },
    });
  });
});
