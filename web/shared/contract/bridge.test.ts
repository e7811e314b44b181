// The page is inside the shell only when the injected bridge has every member it calls.
import { afterEach, describe, expect, it, vi } from "vitest";

const fn = () => Promise.resolve(null);
const complete = { label: "main", invoke: fn, listen: fn, emit: fn, shell: fn };

describe("shell detection", () => {
  afterEach(() => {
    delete (window as unknown as { __ozt?: unknown }).__ozt;
    vi.resetModules();
  });

  it.each([
    { name: "a complete bridge", bridge: complete, inShell: true },
    {
      name: "a bridge with a default server",
      bridge: { ...complete, defaultServer: "http://127.0.0.1:4680" },
      inShell: true,
    },
    { name: "no bridge", bridge: undefined, inShell: false },
    { name: "null", bridge: null, inShell: false },
    { name: "an array", bridge: [], inShell: false },
    {
      name: "a bridge without listen",
      bridge: { ...complete, listen: undefined },
      inShell: false,
    },
    {
      name: "a bridge whose shell is no function",
      bridge: { ...complete, shell: "dialog" },
      inShell: false,
    },
    {
      name: "a bridge without a label",
      bridge: { ...complete, label: 7 },
      inShell: false,
    },
    {
      name: "a bridge whose default server is no text",
      bridge: { ...complete, defaultServer: 4680 },
      inShell: false,
    },
  ])("counts $name as inShell $inShell", async ({ bridge, inShell }) => {
    (window as unknown as { __ozt?: unknown }).__ozt = bridge;
    vi.resetModules();
    const loaded = await import("./bridge");
    expect(loaded.inShell).toBe(inShell);
    expect(loaded.windowLabel).toBe(inShell ? "main" : "browser");
  });
});
