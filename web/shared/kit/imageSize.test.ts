import { describe, expect, it } from "vitest";
import { imageSize } from "./imageSize";

const bytes = (...parts: (number[] | string)[]) =>
  Uint8Array.from(
    parts.flatMap((p) =>
      typeof p === "string" ? [...p].map((c) => c.charCodeAt(0)) : p,
    ),
  );
const be32 = (n: number) => [
  n >>> 24,
  (n >>> 16) & 255,
  (n >>> 8) & 255,
  n & 255,
];
const png = (w: number, h: number) =>
  bytes(
    [0x89],
    "PNG\r\n\x1a\n",
    [0, 0, 0, 13],
    "IHDR",
    be32(w),
    be32(h),
    [8, 6, 0, 0, 0],
  );
// A JPEG whose size follows a metadata segment, as a camera writes it.
const jpeg = (w: number, h: number) =>
  bytes(
    [0xff, 0xd8, 0xff, 0xe1, 0, 18],
    "Exif\0\0" + "x".repeat(10),
    [0xff, 0xff, 0xc2, 0, 17, 8, h >> 8, h & 255, w >> 8, w & 255, 3],
    [1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1],
  );

describe("imageSize", () => {
  it.each([
    {
      name: "a PNG",
      file: png(16000, 16000),
      want: { width: 16000, height: 16000 },
    },
    {
      name: "a PNG over 2^31",
      file: png(0x80000000, 1),
      want: { width: 0x80000000, height: 1 },
    },
    {
      name: "a GIF",
      file: bytes("GIF89a", [0x40, 0x1f, 0x10, 0x27]),
      want: { width: 8000, height: 10000 },
    },
    {
      name: "a JPEG after its metadata",
      file: jpeg(30000, 20000),
      want: { width: 30000, height: 20000 },
    },
    {
      name: "a WebP (extended)",
      file: bytes(
        "RIFF",
        [0, 0, 0, 0],
        "WEBPVP8X",
        [10, 0, 0, 0, 0, 0, 0, 0],
        [0x7f, 0x3e, 0],
        [0x7f, 0x3e, 0],
      ),
      want: { width: 16000, height: 16000 },
    },
    {
      name: "a PNG cut before its size",
      file: png(10, 10).subarray(0, 20),
      want: null,
    },
    {
      name: "a JPEG cut before its frame",
      file: jpeg(10, 10).subarray(0, 20),
      want: null,
    },
    { name: "a text file", file: bytes("hello, world, and more"), want: null },
  ])("reads $name", ({ file, want }) => {
    expect(imageSize(file)).toEqual(want);
  });
});
