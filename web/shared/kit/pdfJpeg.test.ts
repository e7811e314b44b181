import { afterEach, describe, expect, it, vi } from "vitest";
import { JpegDecoder, jpegSize } from "./pdfJpeg";

const segment = (marker: number, body: number[]) => [
  0xff,
  marker,
  (body.length + 2) >> 8,
  (body.length + 2) & 0xff,
  ...body,
];
// A frame header: precision, height, width, one component.
const frame = (marker: number, width: number, height: number) =>
  segment(marker, [
    8,
    height >> 8,
    height & 0xff,
    width >> 8,
    width & 0xff,
    1,
    1,
    0x11,
    0,
  ]);
const jpeg = (...parts: number[][]) =>
  new Uint8Array([0xff, 0xd8, ...parts.flat(), 0xff, 0xd9]);

describe("jpegSize", () => {
  it.each([
    {
      name: "a baseline frame",
      bytes: jpeg(frame(0xc0, 2550, 3300)),
      want: { width: 2550, height: 3300 },
    },
    {
      name: "a progressive frame after APP0, APP1, a table and fill bytes",
      bytes: jpeg(
        segment(0xe0, [1, 2, 3]),
        segment(0xe1, new Array(300).fill(7)),
        segment(0xc4, [0, 1]),
        [0xff],
        frame(0xc2, 640, 480),
      ),
      want: { width: 640, height: 480 },
    },
    {
      name: "a scan before any frame",
      bytes: jpeg(segment(0xda, [1, 1, 0]), frame(0xc0, 8, 8)),
      want: null,
    },
    {
      name: "a frame cut short",
      bytes: jpeg(frame(0xc0, 8, 8)).slice(0, 8),
      want: null,
    },
    {
      name: "no JPEG",
      bytes: new Uint8Array([0x89, 0x50, 0x4e, 0x47]),
      want: null,
    },
    {
      name: "a length that runs past the end",
      bytes: new Uint8Array([0xff, 0xd8, 0xff, 0xe0, 0xff, 0xff]),
      want: null,
    },
  ])("reads $name", ({ bytes, want }) => {
    expect(jpegSize(bytes)).toEqual(want);
  });
});

describe("JpegDecoder", () => {
  afterEach(() => vi.unstubAllGlobals());

  it.each([
    {
      name: "a frame past the pixel bound",
      bytes: jpeg(frame(0xc0, 9000, 8000)),
    },
    { name: "a frame of no height", bytes: jpeg(frame(0xc0, 640, 0)) },
    { name: "no frame", bytes: jpeg(segment(0xe0, [1])) },
  ])("leaves $name to pdf.js, decoding nothing", async ({ bytes }) => {
    const decode = vi.fn();
    vi.stubGlobal("createImageBitmap", decode);
    const decoder = new JpegDecoder({ data: bytes, type: "image/jpeg" });
    await expect(decoder.decode()).rejects.toThrow();
    expect(decode).not.toHaveBeenCalled();
  });

  it("decodes a JPEG within the bound natively, as a JPEG", async () => {
    const bitmap = { width: 2550, height: 3300 };
    const decode = vi.fn(async (_blob: Blob, _options?: object) => bitmap);
    vi.stubGlobal("createImageBitmap", decode);
    const bytes = jpeg(frame(0xc0, 2550, 3300));
    const got = await new JpegDecoder({
      data: bytes,
      type: "image/jpeg",
    }).decode();
    expect(got.image).toBe(bitmap);
    const blob = decode.mock.calls[0]![0];
    expect(blob.type).toBe("image/jpeg");
    expect(blob.size).toBe(bytes.length);
    expect(await JpegDecoder.isTypeSupported("image/bmp")).toBe(false);
  });
});
