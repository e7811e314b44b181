// An image's size read from its first bytes, so that an image too large to decode in the window is
// refused before the browser tries (a small PNG can hold a picture of gigabytes).

export interface ImageSize {
  width: number;
  height: number;
}

const at8 = (b: Uint8Array, at: number) => b[at] ?? 0;
const u16be = (b: Uint8Array, at: number) => (at8(b, at) << 8) | at8(b, at + 1);
const u16le = (b: Uint8Array, at: number) => at8(b, at) | (at8(b, at + 1) << 8);
const u24le = (b: Uint8Array, at: number) =>
  u16le(b, at) | (at8(b, at + 2) << 16);
const u32be = (b: Uint8Array, at: number) =>
  u16be(b, at) * 65536 + u16be(b, at + 2);
const ascii = (b: Uint8Array, at: number, n: number) =>
  String.fromCharCode(...b.subarray(at, at + n));

function jpegSize(b: Uint8Array): ImageSize | null {
  let at = 2;
  while (at + 9 < b.length) {
    if (b[at] !== 0xff) return null;
    const marker = at8(b, at + 1);
    if (marker === 0xff) {
      at += 1; // fill byte
      continue;
    }
    // Every start-of-frame marker but DHT (c4), JPG (c8) and DAC (cc) holds the size.
    if (
      marker >= 0xc0 &&
      marker <= 0xcf &&
      ![0xc4, 0xc8, 0xcc].includes(marker)
    )
      return { height: u16be(b, at + 5), width: u16be(b, at + 7) };
    if (marker === 0xd8 || (marker >= 0xd0 && marker <= 0xd7)) {
      at += 2;
      continue;
    }
    at += 2 + u16be(b, at + 2);
  }
  return null;
}

function webpSize(b: Uint8Array): ImageSize | null {
  const chunk = ascii(b, 12, 4);
  if (chunk === "VP8X" && b.length >= 30)
    return { width: u24le(b, 24) + 1, height: u24le(b, 27) + 1 };
  if (chunk === "VP8L" && b.length >= 25) {
    const bits = u16le(b, 21) | (u16le(b, 23) << 16);
    return { width: (bits & 0x3fff) + 1, height: ((bits >>> 14) & 0x3fff) + 1 };
  }
  if (chunk === "VP8 " && b.length >= 30)
    return { width: u16le(b, 26) & 0x3fff, height: u16le(b, 28) & 0x3fff };
  return null;
}

/** The size a PNG, JPEG, GIF or WebP file declares in its first bytes; null when it declares none. */
export function imageSize(b: Uint8Array): ImageSize | null {
  if (
    b.length >= 24 &&
    b[0] === 0x89 &&
    ascii(b, 1, 3) === "PNG" &&
    ascii(b, 12, 4) === "IHDR"
  )
    return { width: u32be(b, 16), height: u32be(b, 20) };
  if (b.length >= 10 && ascii(b, 0, 4) === "GIF8")
    return { width: u16le(b, 6), height: u16le(b, 8) };
  if (b.length >= 4 && b[0] === 0xff && b[1] === 0xd8) return jpegSize(b);
  if (b.length >= 16 && ascii(b, 0, 4) === "RIFF" && ascii(b, 8, 4) === "WEBP")
    return webpSize(b);
  return null;
}
