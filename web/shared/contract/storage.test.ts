import { afterEach, describe, expect, it, vi } from "vitest";
import {
  readJson,
  readKey,
  readTextList,
  removeKey,
  writeKey,
} from "./storage";

describe("guarded local storage", () => {
  afterEach(() => vi.restoreAllMocks());

  it("reads what was written and null for an absent key", () => {
    writeKey("zr.theme", "dark");
    expect(readKey("zr.theme")).toBe("dark");
    removeKey("zr.theme");
    expect(readKey("zr.theme")).toBeNull();
  });

  it("never throws when storage refuses reads and writes", () => {
    vi.spyOn(Storage.prototype, "getItem").mockImplementation(() => {
      throw new DOMException("denied", "SecurityError");
    });
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new DOMException("full", "QuotaExceededError");
    });
    vi.spyOn(Storage.prototype, "removeItem").mockImplementation(() => {
      throw new DOMException("denied", "SecurityError");
    });
    expect(() => writeKey("zr.server", "https://x")).not.toThrow();
    expect(() => removeKey("zr.server")).not.toThrow();
    expect(readKey("zr.server")).toBeNull();
    expect(readTextList("zr.cases.thisRun")).toEqual([]);
  });

  it.each([
    { stored: "not json", want: [] },
    { stored: '{"a":1}', want: [] },
    { stored: '["a", 2, null, "b"]', want: ["a", "b"] },
  ])("reads the list $stored as $want", ({ stored, want }) => {
    localStorage.setItem("zr.cases.thisRun", stored);
    expect(readTextList("zr.cases.thisRun")).toEqual(want);
  });

  it("gives undefined for JSON that does not parse", () => {
    localStorage.setItem("k", "{");
    expect(readJson("k")).toBeUndefined();
  });
});
