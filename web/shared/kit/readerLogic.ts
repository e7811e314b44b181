// The document reader's arithmetic: the zoom steps, fitting a page to the view's width, and the
// page a typed number asks for.

// The zooms the reader steps through, as fractions of a page's own size.
const STEPS: readonly [number, ...number[]] = [
  0.25, 0.33, 0.5, 0.67, 0.75, 0.9, 1, 1.1, 1.25, 1.5, 1.75, 2, 2.5, 3, 4,
];
const LARGEST = 4;
const FIT_MARGIN = 24;

/** The next zoom up (1) or down (-1) from `scale`; the ends hold. */
export function zoomStep(scale: number, step: 1 | -1): number {
  if (step > 0) return STEPS.find((s) => s > scale + 0.001) ?? LARGEST;
  return [...STEPS].reverse().find((s) => s < scale - 0.001) ?? STEPS[0];
}

/**
 * The zoom that fits a page `pageWidth` pixels wide at its own size into a view `viewWidth`
 * wide, kept within the zoom steps: a page a point wide is not blown up to fill the window.
 */
export function fitScale(viewWidth: number, pageWidth: number): number {
  if (!(pageWidth > 0) || !(viewWidth > FIT_MARGIN)) return 1;
  const fit = (viewWidth - FIT_MARGIN) / pageWidth;
  return Math.min(LARGEST, Math.max(0.1, fit));
}

/** The page a go-to entry names, or null when it names none of 1..pages. */
export function pageOfEntry(entry: string, pages: number): number | null {
  if (!/^\s*\d+\s*$/.test(entry)) return null;
  const page = Number(entry);
  return page >= 1 && page <= pages ? page : null;
}
