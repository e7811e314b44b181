import { afterEach, describe, expect, it } from "vitest";
import { service } from "../../../config/app.json";
import { installFakeShell, removeFakeShell } from "../testing/fakeShell";

afterEach(() => removeFakeShell());

describe("the default server", () => {
  it("is the one config/app.json gives the native side too, in a plain browser", async () => {
    const { getServer, setServer } = await import("./settings");
    expect(service.defaultServer).toMatch(/^https:\/\/[a-z.]+\.example$/);
    expect(getServer()).toBe(service.defaultServer);
    setServer("  https://firm.example  ");
    expect(getServer()).toBe("https://firm.example");
    setServer("   ");
    expect(localStorage.getItem("zr.server")).toBe(service.defaultServer);
  });

  it("is the shell's own when the program runs with another default", async () => {
    installFakeShell();
    (
      window as unknown as { __ozt: { defaultServer?: string } }
    ).__ozt.defaultServer = "http://127.0.0.1:4680";
    const { getServer, setServer, DEFAULT_SERVER } = await import("./settings");
    expect(DEFAULT_SERVER).toBe("http://127.0.0.1:4680");
    expect(getServer()).toBe("http://127.0.0.1:4680");
    setServer("");
    expect(localStorage.getItem("zr.server")).toBe("http://127.0.0.1:4680");
  });
});
