// pdf.js decodes a JPEG in its worker through the platform's ImageDecoder where there is one and
// otherwise in JavaScript, many times slower: a scanned page waited most of a second for it.
// WebKit has no ImageDecoder but decodes a JPEG into an ImageBitmap with its own decoder. This
// stands in for the little of ImageDecoder pdf.js uses, for JPEGs only, and is installed before
// pdf.js's worker looks for one.
import { IMAGE_PIXELS } from "./pdfBounds";

/** The frame size a JPEG declares in its first SOF marker; null when none comes before its scan. */
export function jpegSize(
  bytes: Uint8Array,
): { width: number; height: number } | null {
  if (bytes[0] !== 0xff || bytes[1] !== 0xd8) return null;
  let at = 2;
  while (at + 4 <= bytes.length) {
    if (bytes[at] !== 0xff) return null;
    const marker = bytes[at + 1]!;
    if (marker === 0xff) {
      at += 1; // a fill byte
      continue;
    }
    if ((marker >= 0xd0 && marker <= 0xd8) || marker === 0x01) {
      at += 2; // a marker with no length
      continue;
    }
    // SOF0 to SOF15, less DHT, JPG and DAC, which share the range.
    if (
      marker >= 0xc0 &&
      marker <= 0xcf &&
      ![0xc4, 0xc8, 0xcc].includes(marker)
    )
      return at + 9 <= bytes.length
        ? {
            height: (bytes[at + 5]! << 8) | bytes[at + 6]!,
            width: (bytes[at + 7]! << 8) | bytes[at + 8]!,
          }
        : null;
    if (marker === 0xd9 || marker === 0xda) return null;
    at += 2 + ((bytes[at + 2]! << 8) | bytes[at + 3]!);
  }
  return null;
}

/** Decodes a JPEG of at most IMAGE_PIXELS pixels natively; refuses anything else. */
export class JpegDecoder {
  static isTypeSupported(type: string): Promise<boolean> {
    return Promise.resolve(type === "image/jpeg");
  }

  readonly #data: Uint8Array<ArrayBuffer>;
  readonly #type: string;

  constructor({ data, type }: { data: Uint8Array<ArrayBuffer>; type: string }) {
    this.#data = data;
    this.#type = type;
  }

  async decode(): Promise<{ image: ImageBitmap }> {
    const size = this.#type === "image/jpeg" ? jpegSize(this.#data) : null;
    // Refused, pdf.js decodes the image itself, within its own bounds.
    if (!size || !size.width || !size.height)
      throw new Error("This JPEG declares no size.");
    if (size.width * size.height > IMAGE_PIXELS)
      throw new Error("This JPEG is too large to decode.");
    const image = await createImageBitmap(
      new Blob([this.#data], { type: "image/jpeg" }),
      // As pdf.js's own decoder: the PDF's colour space, not the JPEG's profile.
      { colorSpaceConversion: "none" },
    );
    return { image };
  }

  close(): void {}
}

const scope = globalThis as { ImageDecoder?: unknown };
if (scope.ImageDecoder === undefined && typeof createImageBitmap === "function")
  scope.ImageDecoder = JpegDecoder;
