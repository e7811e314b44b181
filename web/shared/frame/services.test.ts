// openWebPage in a plain browser keeps to the web app's own origin, as the shell's open_web does.
import { afterEach, describe, expect, it, vi } from "vitest";
import { browserNav } from "./browser";
import { DEFAULT_WEB_ORIGIN, openWebPage } from "./services";

afterEach(() => vi.restoreAllMocks());

describe("openWebPage outside the shell", () => {
  it.each([
    "@evil.example/x",
    "//evil.example/x",
    "evil.example",
    "",
    ".evil.example/x",
    ":8080@evil.example",
  ])("refuses %j and opens nothing", async (path) => {
    const openTab = vi
      .spyOn(browserNav, "openTab")
      .mockImplementation(() => {});
    await expect(openWebPage(path)).rejects.toBe(
      "Only Brivel OZT pages can be opened.",
    );
    expect(openTab).not.toHaveBeenCalled();
  });

  it.each(["/billing", "/billing?tab=2", "/integrations/clio"])(
    "opens %s on the web app's origin",
    async (path) => {
      const openTab = vi
        .spyOn(browserNav, "openTab")
        .mockImplementation(() => {});
      await openWebPage(path);
      expect(openTab).toHaveBeenCalledWith(DEFAULT_WEB_ORIGIN + path);
      expect(new URL(DEFAULT_WEB_ORIGIN + path).origin).toBe(
        new URL(DEFAULT_WEB_ORIGIN).origin,
      );
    },
  );
});
