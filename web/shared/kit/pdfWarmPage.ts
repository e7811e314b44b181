// A one-page PDF the reader draws once while the window rests, so that the first document's page
// meets pdf.js's parser, its JPEG road and its drawing code already compiled: cold, they cost a
// first page about a tenth of a second more. Built here from a JPEG the page encodes itself, so
// the page holds nothing of any document.

/** The page's side, in points; its image is drawn at a quarter of its own size, as scans are. */
export const WARM_PAGE_SIZE = 64;

const ascii = (text: string) => new TextEncoder().encode(text);

/**
 * A valid PDF of one page holding a line of Times-Roman and `jpeg` (an RGB baseline JPEG of
 * `width` x `height` pixels) drawn over the whole page.
 */
export function warmPagePdf(
  jpeg: Uint8Array,
  width: number,
  height: number,
): Uint8Array {
  const side = WARM_PAGE_SIZE;
  const content = `q ${side} 0 0 ${side} 0 0 cm /Im1 Do Q BT /F1 9 Tf 4 4 Td (Warm) Tj ET`;
  const objects: Uint8Array[][] = [
    [ascii("<< /Type /Catalog /Pages 2 0 R >>")],
    [ascii("<< /Type /Pages /Kids [3 0 R] /Count 1 >>")],
    [
      ascii(
        `<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ${side} ${side}] ` +
          "/Resources << /Font << /F1 5 0 R >> /XObject << /Im1 6 0 R >> >> " +
          "/Contents 4 0 R >>",
      ),
    ],
    [ascii(`<< /Length ${content.length} >>\nstream\n${content}\nendstream`)],
    [ascii("<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman >>")],
    [
      ascii(
        `<< /Type /XObject /Subtype /Image /Width ${width} /Height ${height} ` +
          "/ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode " +
          `/Length ${jpeg.length} >>\nstream\n`,
      ),
      jpeg,
      ascii("\nendstream"),
    ],
  ];
  const parts: Uint8Array[] = [ascii("%PDF-1.4\n")];
  let at = parts[0]!.length;
  const offsets: number[] = [];
  objects.forEach((body, i) => {
    offsets.push(at);
    for (const part of [
      ascii(`${i + 1} 0 obj\n`),
      ...body,
      ascii("\nendobj\n"),
    ]) {
      parts.push(part);
      at += part.length;
    }
  });
  const entries = offsets
    .map((o) => `${String(o).padStart(10, "0")} 00000 n \n`)
    .join("");
  parts.push(
    ascii(
      `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n${entries}` +
        `trailer\n<< /Size ${objects.length + 1} /Root 1 0 R >>\n` +
        `startxref\n${at}\n%%EOF\n`,
    ),
  );
  const out = new Uint8Array(parts.reduce((n, p) => n + p.length, 0));
  let to = 0;
  for (const part of parts) {
    out.set(part, to);
    to += part.length;
  }
  return out;
}
