import { createRequire } from "node:module";
import { dirname, join } from "node:path";
import { getDocument, OPS } from "pdfjs-dist/legacy/build/pdf.mjs";
import { describe, expect, it } from "vitest";
import { WARM_PAGE_SIZE, warmPagePdf } from "./pdfWarmPage";

// Only the frame's size is read before the page is drawn; pdf.js never decodes it here.
const jpeg = new Uint8Array([0xff, 0xd8, 0xff, 0xd9]);
const standardFontDataUrl = join(
  dirname(createRequire(import.meta.url).resolve("pdfjs-dist/package.json")),
  "standard_fonts/",
);

describe("warmPagePdf", () => {
  const bytes = warmPagePdf(jpeg, 256, 256);
  const text = new TextDecoder("latin1").decode(bytes);

  // pdf.js mends a broken table silently by reading the whole file: a wrong offset would still
  // open, but the warm page would then not take the road a real document takes.
  it("points its cross-reference table at each object", () => {
    const xref = Number(/startxref\n(\d+)\n/.exec(text)?.[1]);
    expect(text.slice(xref, xref + 4)).toBe("xref");
    const offsets = [...text.slice(xref).matchAll(/^(\d{10}) 00000 n $/gm)];
    expect(offsets).toHaveLength(6);
    offsets.forEach((m, i) => {
      const at = Number(m[1]);
      expect(text.slice(at, at + 8)).toBe(`${i + 1} 0 obj\n`);
    });
  });

  it("opens as one page that draws its image smaller than it is, and a line of text", async () => {
    const pdf = await getDocument({
      data: bytes.slice(),
      standardFontDataUrl,
      verbosity: 0,
    }).promise;
    try {
      expect(pdf.numPages).toBe(1);
      const page = await pdf.getPage(1);
      expect(page.getViewport({ scale: 1 }).width).toBe(WARM_PAGE_SIZE);
      const ops = await page.getOperatorList();
      const image = ops.fnArray.indexOf(OPS.paintImageXObject);
      expect(image).toBeGreaterThanOrEqual(0);
      expect(ops.argsArray[image]?.slice(1)).toEqual([256, 256]);
      expect(ops.fnArray).toContain(OPS.showText);
    } finally {
      await pdf.destroy();
    }
  });
});
