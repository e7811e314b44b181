// A small PDF writer: letter pages of real text in the standard Helvetica fonts, so that
// viewers draw it and text tools (pdf.js's text layer, poppler) read its words back.

export type PdfStyle = "title" | "heading" | "body" | "center" | "small";

export interface PdfBlock {
  text: string;
  style?: PdfStyle;
}

// Advance widths of Helvetica (per 1000 units of the font size), from space to "~".
const ASCII_WIDTHS = [
  278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278,
  278, 556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584,
  584, 556, 1015, 667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556,
  833, 722, 778, 667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278,
  278, 278, 469, 556, 333, 556, 556, 500, 556, 556, 278, 556, 556, 222, 222,
  500, 222, 833, 556, 556, 556, 556, 333, 500, 278, 556, 500, 722, 500, 500,
  500, 334, 260, 334, 584,
];

// The characters past ASCII that the texts use, as WinAnsi bytes with their widths.
const WIN_ANSI: Record<string, [byte: number, width: number]> = {
  "\u2013": [0x96, 556], // en dash
  "\u2014": [0x97, 1000], // em dash
  "\u2018": [0x91, 222],
  "\u2019": [0x92, 222],
  "\u201c": [0x93, 333],
  "\u201d": [0x94, 333],
  "\u00a7": [0xa7, 556], // section sign
  "\u00b6": [0xb6, 537], // pilcrow
  "\u00b7": [0xb7, 278], // middle dot
  "\u00b0": [0xb0, 400], // degree
  "\u00e9": [0xe9, 556],
};

function glyph(ch: string): [byte: number, width: number] {
  const code = ch.charCodeAt(0);
  if (code >= 32 && code < 127) return [code, ASCII_WIDTHS[code - 32]!];
  return WIN_ANSI[ch] ?? [0x3f, 556]; // "?" for what the font cannot show
}

const FONT: Record<
  PdfStyle,
  { font: "F1" | "F2"; size: number; lead: number; gap: number }
> = {
  title: { font: "F2", size: 15, lead: 20, gap: 10 },
  heading: { font: "F2", size: 11.5, lead: 16, gap: 8 },
  body: { font: "F1", size: 11, lead: 15, gap: 7 },
  center: { font: "F1", size: 11, lead: 15, gap: 2 },
  small: { font: "F1", size: 9, lead: 12, gap: 4 },
};

const PAGE = { width: 612, height: 792, margin: 72 };

/** Width of `text` in points; bold runs wider than the regular face, so it is counted with room. */
export function textWidth(text: string, style: PdfStyle = "body"): number {
  const { font, size } = FONT[style];
  let units = 0;
  for (const ch of text) units += glyph(ch)[1];
  return (units * size * (font === "F2" ? 1.1 : 1)) / 1000;
}

/** Breaks a paragraph into lines no wider than `width` points, at spaces. */
export function wrap(
  text: string,
  width: number,
  style: PdfStyle = "body",
): string[] {
  const lines: string[] = [];
  let line = "";
  for (const word of text.split(/\s+/).filter(Boolean)) {
    const next = line ? `${line} ${word}` : word;
    if (line && textWidth(next, style) > width) {
      lines.push(line);
      line = word;
    } else {
      line = next;
    }
  }
  if (line) lines.push(line);
  return lines;
}

// A PDF string literal: WinAnsi bytes, with the three special characters and every byte past
// ASCII escaped, so that the file stays ASCII and one character is one byte.
function literal(text: string): string {
  let out = "(";
  for (const ch of text) {
    const [byte] = glyph(ch);
    if (byte === 0x28 || byte === 0x29 || byte === 0x5c)
      out += `\\${String.fromCharCode(byte)}`;
    else if (byte >= 0x80) out += `\\${byte.toString(8)}`;
    else out += String.fromCharCode(byte);
  }
  return `${out})`;
}

interface Placed {
  style: PdfStyle;
  x: number;
  y: number;
  text: string;
}

function layout(blocks: readonly PdfBlock[]): Placed[][] {
  const width = PAGE.width - 2 * PAGE.margin;
  const bottom = PAGE.margin;
  const pages: Placed[][] = [[]];
  let y = PAGE.height - PAGE.margin;
  for (const block of blocks) {
    const style = block.style ?? "body";
    const { lead, gap, size } = FONT[style];
    const lines = wrap(block.text, width, style);
    // A heading is kept with the first lines of what follows it.
    const keep = style === "heading" ? lead + 2 * FONT.body.lead : lead;
    if (y - keep < bottom) {
      pages.push([]);
      y = PAGE.height - PAGE.margin;
    }
    for (const line of lines) {
      if (y - lead < bottom) {
        pages.push([]);
        y = PAGE.height - PAGE.margin;
      }
      y -= lead;
      const centred = style === "title" || style === "center";
      const x = centred
        ? (PAGE.width - textWidth(line, style)) / 2
        : PAGE.margin;
      pages[pages.length - 1]!.push({
        style,
        x,
        y: y + lead - size,
        text: line,
      });
    }
    y -= gap;
  }
  return pages;
}

/** A PDF of `blocks` laid out on letter pages, each page numbered at its foot. */
export function writePdf(
  blocks: readonly PdfBlock[],
  title: string,
): { bytes: Uint8Array; pages: number } {
  const pages = layout(blocks);
  const objects: string[] = [];
  const add = (body: string) => objects.push(body); // the object's number, from 1
  const catalog = add("");
  const tree = add("");
  const regular = add(
    "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
  );
  const bold = add(
    "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>",
  );
  const info = add(
    `<< /Title ${literal(title)} /Producer (Brivel OZT local service) >>`,
  );
  const kids: number[] = [];
  pages.forEach((placed, i) => {
    const foot = `Page ${i + 1} of ${pages.length}`;
    const lines = [
      ...placed,
      {
        style: "small" as const,
        x: (PAGE.width - textWidth(foot, "small")) / 2,
        y: 40,
        text: foot,
      },
    ];
    const content = lines
      .map(({ style, x, y, text }) => {
        const { font, size } = FONT[style];
        return `BT /${font} ${size} Tf ${x.toFixed(2)} ${y.toFixed(2)} Td ${literal(text)} Tj ET`;
      })
      .join("\n");
    const stream = add(
      `<< /Length ${content.length} >>\nstream\n${content}\nendstream`,
    );
    kids.push(
      add(
        `<< /Type /Page /Parent ${tree} 0 R /MediaBox [0 0 ${PAGE.width} ${PAGE.height}] ` +
          `/Resources << /Font << /F1 ${regular} 0 R /F2 ${bold} 0 R >> >> /Contents ${stream} 0 R >>`,
      ),
    );
  });
  objects[catalog - 1] = `<< /Type /Catalog /Pages ${tree} 0 R >>`;
  objects[tree - 1] =
    `<< /Type /Pages /Kids [${kids.map((k) => `${k} 0 R`).join(" ")}] /Count ${kids.length} >>`;

  let out = "%PDF-1.4\n";
  const offsets: number[] = [];
  objects.forEach((body, i) => {
    offsets.push(out.length);
    out += `${i + 1} 0 obj\n${body}\nendobj\n`;
  });
  const xref = out.length;
  out += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n`;
  for (const at of offsets) out += `${String(at).padStart(10, "0")} 00000 n \n`;
  out +=
    `trailer\n<< /Size ${objects.length + 1} /Root ${catalog} 0 R /Info ${info} 0 R >>\n` +
    `startxref\n${xref}\n%%EOF\n`;
  return { bytes: new TextEncoder().encode(out), pages: pages.length };
}
