// Which pages of a long document hold a drawn canvas: those in view and a page either side, so a
// document's memory follows the window's height, not its length.

/** Pages 1..count laid out in slots of `slot` pixels; the first and last page worth drawing. */
export function pagesNear(
  scrollTop: number,
  viewHeight: number,
  slot: number,
  count: number,
  margin = 1,
): [number, number] {
  if (count < 1 || slot <= 0) return [1, 0];
  const first = Math.floor(Math.max(0, scrollTop) / slot) + 1 - margin;
  const last = Math.ceil((Math.max(0, scrollTop) + viewHeight) / slot) + margin;
  return [Math.max(1, first), Math.min(count, Math.max(1, last))];
}
