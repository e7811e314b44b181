import { afterEach, describe, expect, it, vi } from "vitest";
import { readAhead, takeFirstRead } from "./pdfSource";

// A file of `size` bytes answering ranges as the asset scheme does.
function serve(size: number) {
  const asked: string[] = [];
  vi.stubGlobal("fetch", (url: string, init: RequestInit) => {
    const range = new Headers(init.headers).get("Range") ?? "";
    asked.push(`${url} ${range}`);
    const [from, to] = range.slice(6).split("-").map(Number) as [
      number,
      number,
    ];
    const end = Math.min(to + 1, size);
    return Promise.resolve(
      new Response(new Uint8Array(end - from), {
        status: 206,
        headers: { "Content-Range": `bytes ${from}-${end - 1}/${size}` },
      }),
    );
  });
  return asked;
}

afterEach(() => vi.unstubAllGlobals());

describe("the first read of a PDF", () => {
  it("is read once when started ahead, and only by the reader of that file", async () => {
    const asked = serve(3 << 20);
    readAhead("asset://a.pdf");
    readAhead("asset://a.pdf");
    expect(asked).toHaveLength(1);
    expect(await takeFirstRead("asset://b.pdf")).toMatchObject({
      length: 3 << 20,
    });
    expect(asked).toHaveLength(2);
    const read = await takeFirstRead("asset://a.pdf");
    expect(read).toMatchObject({ length: 3 << 20 });
    expect(read.head.length).toBe(1 << 20);
    expect(asked).toHaveLength(2);
    // Taken once: the next reader of the same file reads it again.
    await takeFirstRead("asset://a.pdf");
    expect(asked).toHaveLength(3);
  });

  it("holds a file smaller than the first read whole", async () => {
    serve(5000);
    const read = await takeFirstRead("asset://small.pdf");
    expect(read.length).toBeNull();
    expect(read.head.length).toBe(5000);
  });
});
