// The floating layers' order and the keyboard focus ring, read from the style sheets themselves.
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";

const read = (path: string) =>
  readFileSync(join(import.meta.dirname, "..", "..", path), "utf8");
const shared = read("styles.css");
const sheets = [
  shared,
  read("windows/case/case.css"),
  read("features/quicklook/quickLook.css"),
]
  .join("\n")
  .replace(/\/\*[\s\S]*?\*\//g, "");

/** The declarations of the rule whose selector list is exactly `selector`. */
function rule(selector: string): string {
  const at = sheets
    .split("}")
    .find((block) => block.split("{")[0]!.trim() === selector);
  if (!at) throw new Error(`no rule ${selector}`);
  return at.split("{")[1]!;
}
const zOf = (selector: string) =>
  Number(/z-index:\s*(\d+)/.exec(rule(selector))?.[1]);

describe("the style sheet's floating layers", () => {
  it("stacks the palette, the quick look, sheets and dialogs in that order", () => {
    expect(
      [".scrim.palette-scrim", ".ql-scrim", ".scrim.sheet", ".scrim"].map(zOf),
    ).toEqual([50, 60, 70, 80]);
  });

  it.each([
    [".scrim.palette-scrim", ["padding-top: 90px", "background: #00000014"]],
    [".ql-scrim", ["background: #0000002e"]],
    [".ql", ["width: min(860px, 86vw)", "height: min(640px, 82vh)"]],
  ])(
    "gives %s the scrim, offset and size of its layer",
    (selector, declarations) => {
      for (const d of declarations) expect(rule(selector)).toContain(d);
    },
  );

  it("draws the keyboard's focus ring in the sheet every window loads, not the mouse's", () => {
    expect(shared).toMatch(/button:focus-visible[^{]*\{[^}]*box-shadow/);
    expect(shared).toContain(":focus, :focus-visible { outline: none; }");
  });
});
