import { afterEach, describe, expect, it, vi } from "vitest";

describe("the sample backend's load", () => {
  afterEach(() => vi.useRealTimers());

  it("comes with the first request on the sample, not with the request layer", async () => {
    // A fresh module graph: the test setup has run the sample's routes in its own copy.
    vi.resetModules();
    const sample = await import("../shared/contract/sampleBackend");
    const api = await import("../shared/contract/api");
    (await import("./sampleSlot")).fillSampleSlot();
    expect(sample.loadedSampleBackend()).toBeUndefined();
    vi.useFakeTimers();
    const settled = vi.fn();
    const answer = api.apiGet<{ id: string }>("/api/v1/me");
    void answer.then(settled);
    await vi.advanceTimersByTimeAsync(api.SAMPLE_DELAY_MS - 1);
    expect(settled).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(typeof (await answer).id).toBe("string");
    expect(typeof sample.loadedSampleBackend()?.answer).toBe("function");
  });
});
