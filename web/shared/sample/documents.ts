// Small real files behind two sample rows kept on the service, made here rather than shipped: a
// PDF of a few pages and a PNG photograph, so that the evidence views have documents to show on
// the sample case and from the local service.

/** A PDF whose every page carries a heading, its page number and a shaded band. */
export function samplePdf(title: string, pages: number): Uint8Array {
  const objects: string[] = [];
  const add = (body: string) => objects.push(body); // the object's number, from 1
  const catalog = add("");
  const tree = add("");
  const font = add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  const kids: number[] = [];
  const text = (s: string) => s.replace(/[\\()]/g, (c) => `\\${c}`);
  for (let n = 1; n <= pages; n++) {
    const content =
      `0.85 0.88 0.93 rg 56 700 500 40 re f 0 0 0 rg ` +
      `BT /F1 18 Tf 72 712 Td (${text(title)}) Tj ET ` +
      `BT /F1 11 Tf 72 660 Td (Page ${n} of ${pages}) Tj ET`;
    const stream = add(
      `<< /Length ${content.length} >>\nstream\n${content}\nendstream`,
    );
    kids.push(
      add(
        `<< /Type /Page /Parent ${tree} 0 R /MediaBox [0 0 612 792] ` +
          `/Resources << /Font << /F1 ${font} 0 R >> >> /Contents ${stream} 0 R >>`,
      ),
    );
  }
  objects[catalog - 1] = `<< /Type /Catalog /Pages ${tree} 0 R >>`;
  objects[tree - 1] =
    `<< /Type /Pages /Kids [${kids.map((k) => `${k} 0 R`).join(" ")}] /Count ${pages} >>`;

  let out = "%PDF-1.4\n";
  const offsets: number[] = [];
  objects.forEach((body, i) => {
    offsets.push(out.length);
    out += `${i + 1} 0 obj\n${body}\nendobj\n`;
  });
  const xref = out.length;
  out += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n`;
  for (const at of offsets) out += `${String(at).padStart(10, "0")} 00000 n \n`;
  out += `trailer\n<< /Size ${objects.length + 1} /Root ${catalog} 0 R >>\nstartxref\n${xref}\n%%EOF\n`;
  return new TextEncoder().encode(out); // all ASCII, so one byte per character
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes: Uint8Array): number {
  let c = 0xffffffff;
  for (const b of bytes) c = crcTable[(c ^ b) & 0xff]! ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

/** Deflate's stored blocks in a zlib wrapper: valid, uncompressed, no library needed. */
function zlibStored(data: Uint8Array): Uint8Array {
  const blocks = Math.max(1, Math.ceil(data.length / 65535));
  const out = new Uint8Array(2 + blocks * 5 + data.length + 4);
  out.set([0x78, 0x01]);
  let at = 2;
  for (let i = 0; i < blocks; i++) {
    const piece = data.subarray(i * 65535, (i + 1) * 65535);
    const last = i === blocks - 1 ? 1 : 0;
    out.set(
      [
        last,
        piece.length & 0xff,
        piece.length >> 8,
        ~piece.length & 0xff,
        (~piece.length >> 8) & 0xff,
      ],
      at,
    );
    out.set(piece, at + 5);
    at += 5 + piece.length;
  }
  let a = 1;
  let b = 0;
  for (const byte of data) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  new DataView(out.buffer).setUint32(at, ((b << 16) | a) >>> 0);
  return out;
}

function chunk(type: string, data: Uint8Array): Uint8Array {
  const out = new Uint8Array(12 + data.length);
  const view = new DataView(out.buffer);
  view.setUint32(0, data.length);
  out.set(new TextEncoder().encode(type), 4);
  out.set(data, 8);
  view.setUint32(8 + data.length, crc32(out.subarray(4, 8 + data.length)));
  return out;
}

/** An RGB picture of stacked pallets on a warehouse floor, `width` by `height` pixels. */
export function samplePng(width: number, height: number): Uint8Array {
  const rows = new Uint8Array(height * (1 + width * 3));
  for (let y = 0; y < height; y++) {
    const row = y * (1 + width * 3); // each row starts with filter type 0
    for (let x = 0; x < width; x++) {
      const pallet =
        Math.floor(x / (width / 4)) % 2 === Math.floor(y / (height / 3)) % 2;
      const rgb = pallet ? [176, 128, 72] : [92, 98, 110];
      rows.set(rgb, row + 1 + x * 3);
    }
  }
  const header = new Uint8Array(13);
  const view = new DataView(header.buffer);
  view.setUint32(0, width);
  view.setUint32(4, height);
  header.set([8, 2, 0, 0, 0], 8); // 8-bit RGB, no interlace
  const parts = [
    new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk("IHDR", header),
    chunk("IDAT", zlibStored(rows)),
    chunk("IEND", new Uint8Array(0)),
  ];
  const out = new Uint8Array(parts.reduce((n, p) => n + p.length, 0));
  let at = 0;
  for (const p of parts) {
    out.set(p, at);
    at += p.length;
  }
  return out;
}

export interface SampleFile {
  bytes: Uint8Array;
  mimeType: string;
  filename: string;
}

/** The file the sample holds for an evidence row kept on the service, when it holds one. */
export function sampleFileOf(row: {
  code: string;
  title: string;
}): SampleFile | null {
  switch (row.code) {
    case "CAL-0202":
      return {
        bytes: samplePdf(row.title, 3),
        mimeType: "application/pdf",
        filename: `${row.title}.pdf`,
      };
    case "CAL-0205":
      return {
        bytes: samplePng(480, 320),
        mimeType: "image/png",
        filename: `${row.title}.png`,
      };
    default:
      return null;
  }
}
