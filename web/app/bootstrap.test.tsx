import { act, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { installFakeShell, removeFakeShell } from "../shared/testing/fakeShell";
import { bootstrap } from "./bootstrap";

describe("bootstrap", () => {
  afterEach(() => {
    document.body.innerHTML = "";
    window.history.replaceState(null, "", "/");
  });

  it("applies the stored theme, limits the context menu and renders the view the query names", async () => {
    localStorage.setItem("zr.theme", "dark");
    window.history.replaceState(
      null,
      "",
      "/index.html?view=item&matter=m1&kind=no-such-kind&id=f9",
    );
    const root = document.createElement("div");
    document.body.append(root);
    await act(async () => bootstrap(root));
    expect(document.documentElement.getAttribute("data-theme")).toBe("dark");
    // The view is a chunk of its own: on a busy machine its first import takes seconds. No area
    // registers this kind, so the item window says it cannot show it.
    expect(
      await screen.findByText("Can’t open this item", {}, { timeout: 50_000 }),
    ).toBeTruthy();
    const event = new MouseEvent("contextmenu", {
      bubbles: true,
      cancelable: true,
    });
    root.dispatchEvent(event);
    expect(event.defaultPrevented).toBe(true);
    // A ceiling, not a wait: the item window's chunk brings every area module with it.
  }, 60_000);

  it("keeps the spare's page waiting without a call, then shows the view it is given", async () => {
    window.history.replaceState(null, "", "/index.html?view=spare");
    const shell = installFakeShell("");
    try {
      const { bootstrap: fresh } = await import("./bootstrap");
      const root = document.createElement("div");
      document.body.append(root);
      const shown = fresh(root);
      await vi.waitFor(() => expect(shell.listenerCount("become")).toBe(1));
      // Its code loads meanwhile (the same modules, awaited here); nothing may be asked before
      // the window is one.
      await Promise.all([
        import("./ItemWindow"),
        import("./render"),
        import("../shared/kit/PdfPages"),
      ]);
      expect([shell.calls, shell.shellCalls, root.childElementCount]).toEqual([
        [],
        [],
        0,
      ]);
      await act(async () => {
        shell.dispatch(
          "become",
          "/index.html?view=item&matter=m1&kind=no-such-kind&id=f9",
        );
        await shown;
      });
      expect(window.location.search).toBe(
        "?view=item&matter=m1&kind=no-such-kind&id=f9",
      );
      expect(
        await screen.findByText(
          "Can’t open this item",
          {},
          { timeout: 50_000 },
        ),
      ).toBeTruthy();
      expect(shell.listenerCount("become")).toBe(0);
    } finally {
      removeFakeShell();
    }
  }, 60_000);
});
