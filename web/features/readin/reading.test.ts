import { afterEach, describe, expect, it } from "vitest";
import {
  installFakeShell,
  removeFakeShell,
} from "../../shared/testing/fakeShell";

describe("uploadPleading", () => {
  afterEach(() => removeFakeShell());

  // The service sends `duplicateOf` only for a file the case already holds.
  it.each([
    [
      "a new row, no duplicateOf",
      { id: "ev-9", code: "CAL-9" },
      { id: "ev-9", code: "CAL-9" },
    ],
    [
      "a new row, duplicateOf null",
      { id: "ev-9", code: "CAL-9", duplicateOf: null },
      { id: "ev-9", code: "CAL-9" },
    ],
    [
      "a duplicate without its own id",
      { code: "CAL-2", duplicateOf: "ev-2" },
      { id: "ev-2", code: "CAL-2" },
    ],
    ["a row without a code", { id: "ev-9" }, { id: "ev-9", code: "" }],
  ])("reads %s", async (_, answer, expected) => {
    const shell = installFakeShell("newcase");
    shell.commands.set("api_upload", () => answer);
    const { uploadPleading } = await import("./reading");
    await expect(
      uploadPleading("m1", "/home/me/complaint.pdf", () => {}),
    ).resolves.toEqual(expected);
  });

  it("fails when the answer names no row at all", async () => {
    const shell = installFakeShell("newcase");
    shell.commands.set("api_upload", () => ({ code: "CAL-9" }));
    const { uploadPleading } = await import("./reading");
    await expect(
      uploadPleading("m1", "/home/me/complaint.pdf", () => {}),
    ).rejects.toMatchObject({
      message: "The pleading was saved but not named.",
    });
  });
});
