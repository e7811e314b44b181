import { act, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { installFakeShell, removeFakeShell } from "../testing/fakeShell";

describe("useFileDrop inside the shell", () => {
  afterEach(removeFakeShell);

  it("flags a drag, hands over dropped paths, and ignores a drop without any", async () => {
    const shell = installFakeShell("case-m1");
    const { useFileDrop } = await import("./fileDrop");
    const onDrop = vi.fn();
    function Probe({ enabled }: { enabled: boolean }) {
      return (
        <output>{useFileDrop(onDrop, enabled) ? "dragging" : "idle"}</output>
      );
    }
    const view = render(<Probe enabled />);
    await vi.waitFor(() => expect(shell.listenerCount("drop")).toBe(1));
    act(() => shell.dispatch("drag-enter", { position: { x: 1, y: 2 } }));
    expect(screen.getByText("dragging")).toBeTruthy();
    act(() => shell.dispatch("drop", { paths: [], position: { x: 1, y: 2 } }));
    expect(screen.getByText("idle")).toBeTruthy();
    expect(onDrop).not.toHaveBeenCalled();
    act(() =>
      shell.dispatch("drop", {
        paths: ["/cases/Smith/Evidence"],
        position: { x: 1, y: 2 },
      }),
    );
    expect(onDrop).toHaveBeenCalledWith(["/cases/Smith/Evidence"]);
    view.rerender(<Probe enabled={false} />);
    expect(shell.listenerCount("drop")).toBe(0);
    act(() => shell.dispatch("drag-enter", null));
    expect(screen.getByText("idle")).toBeTruthy();
  });
});

describe("useFileDrop outside the shell", () => {
  it("stays idle", async () => {
    vi.resetModules();
    const { useFileDrop } = await import("./fileDrop");
    function Probe() {
      return (
        <output>{useFileDrop(() => {}, true) ? "dragging" : "idle"}</output>
      );
    }
    render(<Probe />);
    expect(screen.getByText("idle")).toBeTruthy();
  });
});
