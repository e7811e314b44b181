import { afterEach, describe, expect, it, vi } from "vitest";
import { whenIdle } from "./idle";

describe("whenIdle, where the platform tells no idle time", () => {
  afterEach(() => {
    vi.useRealTimers();
    vi.unstubAllGlobals();
    vi.restoreAllMocks();
  });

  it.each([
    { visibility: "visible", runsWithoutAFrame: false },
    { visibility: "hidden", runsWithoutAFrame: true },
  ] as const)(
    "in a $visibility page, runs without a frame drawn: $runsWithoutAFrame",
    ({ visibility, runsWithoutAFrame }) => {
      vi.useFakeTimers();
      vi.stubGlobal("requestIdleCallback", undefined);
      // The frames asked for and not cancelled, drawn when the test says.
      const frames = new Map<number, FrameRequestCallback>();
      vi.stubGlobal("requestAnimationFrame", (f: FrameRequestCallback) => {
        frames.set(frames.size + 1, f);
        return frames.size;
      });
      vi.stubGlobal("cancelAnimationFrame", (id: number) => frames.delete(id));
      const draw = () => {
        for (const [id, frame] of frames) {
          frames.delete(id);
          frame(0);
        }
      };
      vi.spyOn(document, "visibilityState", "get").mockReturnValue(visibility);
      const work = vi.fn();

      whenIdle(work, 2000);
      vi.advanceTimersByTime(5000);
      expect(work).toHaveBeenCalledTimes(runsWithoutAFrame ? 1 : 0);
      draw();
      vi.advanceTimersByTime(50);
      expect(work).toHaveBeenCalledTimes(1);

      const cancelled = vi.fn();
      whenIdle(cancelled, 2000)();
      draw();
      vi.advanceTimersByTime(5000);
      expect(cancelled).not.toHaveBeenCalled();
    },
  );
});
