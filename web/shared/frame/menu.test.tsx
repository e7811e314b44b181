import { render } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { installFakeShell, removeFakeShell } from "../testing/fakeShell";
import { comboText, useMenuCommand } from "./menu";

const key = (init: KeyboardEventInit) =>
  new KeyboardEvent("keydown", { bubbles: true, cancelable: true, ...init });

describe("comboText", () => {
  it.each([
    { init: { key: "z", code: "KeyZ", metaKey: true }, want: "mod+z" },
    {
      init: { key: "Z", code: "KeyZ", ctrlKey: true, shiftKey: true },
      want: "mod+shift+z",
    },
    {
      init: { key: "E", code: "KeyE", ctrlKey: true, shiftKey: true },
      want: "mod+shift+e",
    },
    // Option-0 produces "º" on a Mac keyboard: the digit comes from the physical key.
    {
      init: { key: "º", code: "Digit0", metaKey: true, altKey: true },
      want: "mod+alt+0",
    },
    {
      init: { key: "=", code: "Digit0", ctrlKey: true, shiftKey: true },
      want: "mod+shift+0",
    },
    { init: { key: "Escape", code: "Escape" }, want: "escape" },
  ])("reads $want", ({ init, want }) => {
    expect(comboText(key(init))).toBe(want);
  });
});

function Probe({ onId }: { onId: (id: string) => void }) {
  useMenuCommand(onId);
  return null;
}

describe("useMenuCommand outside the shell", () => {
  it("turns a mapped combination into a menu id and keeps the browser out of it", () => {
    const onId = vi.fn();
    render(<Probe onId={onId} />);
    const undo = key({ key: "z", code: "KeyZ", ctrlKey: true });
    window.dispatchEvent(undo);
    expect(onId).toHaveBeenCalledWith("edit.undo");
    expect(undo.defaultPrevented).toBe(true);
  });

  it("leaves a combination without a mapping to the browser", () => {
    const onId = vi.fn();
    render(<Probe onId={onId} />);
    const copy = key({ key: "c", code: "KeyC", ctrlKey: true });
    window.dispatchEvent(copy);
    expect(onId).not.toHaveBeenCalled();
    expect(copy.defaultPrevented).toBe(false);
  });

  it("calls the latest handler given", () => {
    const first = vi.fn();
    const second = vi.fn();
    const { rerender } = render(<Probe onId={first} />);
    rerender(<Probe onId={second} />);
    window.dispatchEvent(key({ key: "k", code: "KeyK", metaKey: true }));
    expect(first).not.toHaveBeenCalled();
    expect(second).toHaveBeenCalledWith("edit.find");
  });
});

describe("useMenuCommand inside the shell", () => {
  afterEach(() => {
    vi.restoreAllMocks();
    removeFakeShell();
  });

  it("acts on a menu event only while this window's document has the focus", async () => {
    const shell = installFakeShell("case-m1");
    const { useMenuCommand: useShellMenu } = await import("./menu");
    const onId = vi.fn();
    function ShellProbe() {
      useShellMenu(onId);
      return null;
    }
    const view = render(<ShellProbe />);
    await vi.waitFor(() => expect(shell.listenerCount("menu")).toBe(1));
    const focus = vi.spyOn(document, "hasFocus").mockReturnValue(false);
    shell.dispatch("menu", "edit.undo");
    expect(onId).not.toHaveBeenCalled();
    focus.mockReturnValue(true);
    shell.dispatch("menu", "edit.undo");
    expect(onId).toHaveBeenCalledExactlyOnceWith("edit.undo");
    // No keyboard map inside the shell: the native menu owns the shortcuts.
    window.dispatchEvent(key({ key: "z", code: "KeyZ", ctrlKey: true }));
    expect(onId).toHaveBeenCalledOnce();
    view.unmount();
    expect(shell.listenerCount("menu")).toBe(0);
  });
});
