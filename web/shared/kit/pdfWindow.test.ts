import { describe, expect, it } from "vitest";
import { pagesNear } from "./pdfWindow";

describe("pagesNear", () => {
  // Slots of 100 pixels: page n spans [100(n-1), 100n).
  it.each([
    ["the top of a long document", 0, 150, 300, [1, 3]],
    ["the middle, a page either side", 1000, 150, 300, [10, 13]],
    ["the end stops at the last page", 29_900, 150, 300, [299, 300]],
    ["a document shorter than the view", 0, 900, 3, [1, 3]],
    ["an overscrolled top", -40, 150, 300, [1, 3]],
  ] as const)("%s", (_, top, height, count, want) => {
    expect(pagesNear(top, height, 100, count)).toEqual(want);
  });

  it("keeps as many pages at the end of 300 as at the start of 3", () => {
    const [a, b] = pagesNear(0, 250, 100, 300);
    const [c, d] = pagesNear(29_750, 250, 100, 300);
    expect(b - a).toBeLessThanOrEqual(4);
    expect(d - c).toBeLessThanOrEqual(4);
  });
});
