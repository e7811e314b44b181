import { crc32, inflateSync } from "node:zlib";
import { describe, expect, it } from "vitest";
import { samplePdf, samplePng } from "./documents";

describe("sample documents", () => {
  it("makes a PNG whose chunks check out and whose pixels inflate to the picture's size", () => {
    const png = Buffer.from(samplePng(40, 30));
    expect(png.subarray(1, 4).toString()).toBe("PNG");
    let at = 8;
    const types: string[] = [];
    let idat = Buffer.alloc(0);
    while (at < png.length) {
      const length = png.readUInt32BE(at);
      const type = png.subarray(at + 4, at + 8).toString();
      const body = png.subarray(at + 8, at + 8 + length);
      expect(png.readUInt32BE(at + 8 + length)).toBe(
        crc32(png.subarray(at + 4, at + 8 + length)),
      );
      if (type === "IDAT") idat = body;
      types.push(type);
      at += 12 + length;
    }
    expect(types).toEqual(["IHDR", "IDAT", "IEND"]);
    expect(inflateSync(idat).length).toBe(30 * (1 + 40 * 3));
  });

  it("makes a PDF whose cross-reference table points at its objects", () => {
    const pdf = Buffer.from(samplePdf("Bill (of) lading", 3)).toString(
      "latin1",
    );
    const xref = Number(/startxref\n(\d+)/.exec(pdf)![1]);
    expect(pdf.slice(xref, xref + 4)).toBe("xref");
    const offsets = [...pdf.slice(xref).matchAll(/^(\d{10}) 00000 n $/gm)];
    offsets.forEach(([, at], i) =>
      expect(pdf.slice(Number(at), Number(at) + 12)).toMatch(
        new RegExp(`^${i + 1} 0 obj`),
      ),
    );
    expect(pdf).toContain("/Count 3");
    expect(pdf).toContain("(Bill \\(of\\) lading)");
  });
});
