// The page is inside the shell only when the injected bridge has every member it calls.
import { afterEach, describe, expect, it, vi } from "vitest";
import type { invoke, shellCall } from "./bridge";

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
    expect(loaded.windowLabel()).toBe(inShell ? "main" : "browser");
  });
});

describe("typed calls", () => {
  afterEach(() => {
    delete (window as unknown as { __ozt?: unknown }).__ozt;
    vi.resetModules();
  });

  it("sends an empty argument object for a call that names none", async () => {
    const nativeInvoke = vi.fn(() => Promise.resolve(null));
    const nativeShell = vi.fn(() => Promise.resolve("1.0"));
    (window as unknown as { __ozt?: unknown }).__ozt = {
      ...complete,
      invoke: nativeInvoke,
      shell: nativeShell,
    };
    vi.resetModules();
    const loaded = await import("./bridge");
    await loaded.invoke("show_cases");
    await loaded.invoke("open_case", { matterId: "m1", title: "Acme" });
    await loaded.shellCall("app.version");
    expect(nativeInvoke.mock.calls).toEqual([
      ["show_cases", {}],
      ["open_case", { matterId: "m1", title: "Acme" }],
    ]);
    expect(nativeShell.mock.calls).toEqual([["app.version", {}]]);
  });
});

// Never run: the build's type check holds each call below to being a compile error.
export function refusedAtCompileTime(bridge: {
  invoke: typeof invoke;
  shellCall: typeof shellCall;
}) {
  return [
    // @ts-expect-error no such command
    bridge.invoke("open_cases"),
    // @ts-expect-error a required argument is missing
    bridge.invoke("open_case", { matterId: "m1" }),
    // @ts-expect-error an argument of the wrong kind
    bridge.invoke("open_case", { matterId: 7, title: "Acme" }),
    // @ts-expect-error an argument the command does not read
    bridge.invoke("show_cases", { matterId: "m1" }),
    // @ts-expect-error a JSON value must be present, null or not
    bridge.invoke("api_stream", { id: "s1", path: "/p", body: undefined }),
    // @ts-expect-error no such operation
    bridge.shellCall("window.maximize"),
    // @ts-expect-error the title is required
    bridge.shellCall("window.setTitle", {}),
  ];
}
