import { describe, expect, it } from "vitest";
import { exportFileNames, plainFileName } from "./exportFileName";

describe("plainFileName", () => {
  it.each([
    { name: "Evidence index.csv", want: "Evidence index.csv" },
    { name: "../../.bashrc", want: "bashrc" },
    { name: "..", want: "Part 1" },
    { name: " . ", want: "Part 1" },
    { name: "/etc/passwd", want: "etc-passwd" },
    { name: "C:\\Users\\x\\a.csv", want: "C--Users-x-a.csv" },
    { name: "Smith/Jones v. Lee.pdf", want: "Smith-Jones v. Lee.pdf" },
    { name: "a\u0000b\nc.txt", want: "abc.txt" },
    { name: ".hidden", want: "hidden" },
    { name: "trailing dots...", want: "trailing dots" },
    { name: "Ünïcødé — notes.md", want: "Ünïcødé — notes.md" },
  ])("reduces $name to $want", ({ name, want }) => {
    expect(plainFileName(name, "Part 1")).toBe(want);
  });

  it("cuts a long name to 255 bytes on a character boundary and keeps the extension", () => {
    const name = plainFileName(`${"é".repeat(200)}.docx`, "Part 1");
    expect(new TextEncoder().encode(name).length).toBeLessThanOrEqual(255);
    expect(name.endsWith("é.docx")).toBe(true);
  });
});

describe("exportFileNames", () => {
  it("numbers names that would collide, ignoring case", () => {
    expect(exportFileNames(["a.csv", "A.csv", "a/b", "a-b", "..", ""])).toEqual(
      ["a.csv", "A (2).csv", "a-b", "a-b (2)", "Part 5", "Part 6"],
    );
  });

  it("keeps the number when two names at the length limit collide", () => {
    const long = `${"x".repeat(300)}.csv`;
    const [first, second] = exportFileNames([long, long]);
    expect(first).not.toBe(second);
    expect(second!.endsWith(" (2).csv")).toBe(true);
    expect(second!.length).toBeLessThanOrEqual(255);
  });
});
