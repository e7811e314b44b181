import { useEffect, useLayoutEffect, type RefObject } from "react";

// Lines and pages of a wheel that does not count in pixels, as Chromium scrolls them.
const LINE_PX = 40;

/** Scrolls only the strip so that `tab` shows whole: scrollIntoView would move the window's panes too. */
function bringIntoView(box: HTMLElement, tab: HTMLElement): void {
  const from = box.getBoundingClientRect();
  const at = tab.getBoundingClientRect();
  if (at.left < from.left) box.scrollLeft -= from.left - at.left;
  else if (at.right > from.right)
    box.scrollLeft += Math.min(at.right - from.right, at.left - from.left);
}

/**
 * Keeps the active tab of a strip whose scrollbar is hidden within reach: the strip scrolls the
 * active tab fully into view whenever it changes, and a vertical wheel scrolls it sideways.
 */
export function useStripScroll(
  strip: RefObject<HTMLElement | null>,
  activeId: string | null,
  tabCount: number,
): void {
  useLayoutEffect(() => {
    const box = strip.current;
    const tab = activeId === null ? null : document.getElementById(activeId);
    if (!box || !tab || !box.contains(tab)) return;
    if (typeof ResizeObserver === "undefined") {
      bringIntoView(box, tab);
      return;
    }
    // A new target is reported once the frame is laid out and before it is painted: the tab is
    // measured then, rather than forcing the window's whole layout here at every commit.
    const observer = new ResizeObserver(() => {
      observer.disconnect();
      bringIntoView(box, tab);
    });
    observer.observe(tab);
    return () => observer.disconnect();
  }, [strip, activeId, tabCount]);

  useEffect(() => {
    const box = strip.current;
    if (!box) return;
    const onWheel = (event: WheelEvent) => {
      if (Math.abs(event.deltaY) <= Math.abs(event.deltaX)) return; // a sideways wheel scrolls itself
      if (box.scrollWidth <= box.clientWidth) return;
      const unit =
        event.deltaMode === WheelEvent.DOM_DELTA_LINE
          ? LINE_PX
          : event.deltaMode === WheelEvent.DOM_DELTA_PAGE
            ? box.clientWidth
            : 1;
      event.preventDefault();
      box.scrollLeft += event.deltaY * unit;
    };
    // Not passive: the page must not scroll as well.
    box.addEventListener("wheel", onWheel, { passive: false });
    return () => box.removeEventListener("wheel", onWheel);
  }, [strip]);
}
