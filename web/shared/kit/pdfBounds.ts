// Bounds on what one document may take: pixels per canvas (the viewer keeps about ten pages
// drawn, so ~32 MB each keeps them well under a gigabyte) and pixels per decoded image.
export const CANVAS_PIXELS = 1 << 23;
export const IMAGE_PIXELS = 1 << 26;
