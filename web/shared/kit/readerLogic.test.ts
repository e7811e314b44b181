import { describe, expect, it } from "vitest";
import { fitScale, pageOfEntry, zoomStep } from "./readerLogic";

describe("zoomStep", () => {
  it.each([
    { scale: 1, step: 1, want: 1.1 },
    { scale: 1, step: -1, want: 0.9 },
    { scale: 1.37, step: 1, want: 1.5 },
    { scale: 1.37, step: -1, want: 1.25 },
    { scale: 4, step: 1, want: 4 },
    { scale: 0.25, step: -1, want: 0.25 },
    { scale: 0.1, step: 1, want: 0.25 },
  ] as const)("goes from $scale by $step to $want", ({ scale, step, want }) => {
    expect(zoomStep(scale, step)).toBe(want);
  });
});

describe("fitScale", () => {
  it.each([
    { view: 1180, page: 816, want: (1180 - 24) / 816 },
    // A page a point wide would otherwise be drawn hundreds of times its size.
    { view: 1180, page: 1.33, want: 4 },
    { view: 1180, page: 19200, want: 0.1 },
    { view: 0, page: 816, want: 1 },
    { view: 1180, page: 0, want: 1 },
  ])("fits $page px into $view px at $want", ({ view, page, want }) => {
    expect(fitScale(view, page)).toBeCloseTo(want, 6);
  });
});

describe("pageOfEntry", () => {
  it.each([
    { entry: "3", want: 3 },
    { entry: " 40 ", want: 40 },
    { entry: "41", want: null },
    { entry: "0", want: null },
    { entry: "2.5", want: null },
    { entry: "", want: null },
    { entry: "-1", want: null },
  ])("reads '$entry' of 40 pages as $want", ({ entry, want }) => {
    expect(pageOfEntry(entry, 40)).toBe(want);
  });
});
