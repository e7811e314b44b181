// @vitest-environment node
import { describe, expect, it } from "vitest";
import { readTextPrefix } from "./evidenceFile";

// An answer of `pieces` pieces of `size` bytes each, counting how many the reader pulled.
function answerOf(pieces: number, size: number, fill = "a") {
  const seen = { pulled: 0, cancelled: false };
  const piece = new TextEncoder().encode(fill.repeat(size));
  const body = new ReadableStream<Uint8Array>({
    pull(controller) {
      if (seen.pulled === pieces) return controller.close();
      seen.pulled += 1;
      controller.enqueue(piece);
    },
    cancel() {
      seen.cancelled = true;
    },
  });
  return { answer: new Response(body), seen };
}

describe("readTextPrefix", () => {
  it("stops reading once the limit is reached", async () => {
    // 1,000 pieces of 64 KiB: 64 MiB the page must not take in for 400,000 characters.
    const { answer, seen } = answerOf(1000, 65_536);
    const text = await readTextPrefix(answer, 400_000);
    expect(text.length).toBe(400_000);
    expect(seen.pulled).toBeLessThanOrEqual(8);
    expect(seen.cancelled).toBe(true);
  });

  it("answers a short file whole, and a character split across pieces once", async () => {
    const bytes = new TextEncoder().encode("Déposition");
    const body = new ReadableStream<Uint8Array>({
      start(controller) {
        controller.enqueue(bytes.subarray(0, 2)); // "D" and half of "é"
        controller.enqueue(bytes.subarray(2));
        controller.close();
      },
    });
    expect(await readTextPrefix(new Response(body), 400_000)).toBe(
      "Déposition",
    );
  });
});
