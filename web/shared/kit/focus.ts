// Where the keyboard lands when something is opened: the place the user works next, so no
// navigation leaves the focus on the page's body.

/** Marks the element inside a page or item that takes the focus when it is opened. */
export const AUTOFOCUS_ATTR = "data-autofocus";

const FIELDS =
  "input:not([type=hidden]):not([disabled]), textarea:not([disabled]), select:not([disabled])";

/** The element's box is drawn: hidden panels and collapsed parts give no rects. */
const shown = (el: Element) => el.getClientRects().length > 0;

const first = (root: ParentNode, selector: string) =>
  [...root.querySelectorAll<HTMLElement>(selector)].find(shown) ?? null;

/**
 * Focuses what was opened inside `container`: an element marked `data-autofocus`; for a page
 * (`kind` "page") its list, else its first field; else the container itself, which must be
 * focusable (tabIndex -1) and, for an item, is the box that scrolls its content.
 */
export function focusOpened(
  container: HTMLElement,
  kind: "page" | "item",
): void {
  const target =
    first(container, `[${AUTOFOCUS_ATTR}]`) ??
    (kind === "page"
      ? (first(container, "[role=grid]") ?? first(container, FIELDS))
      : null) ??
    container;
  target.focus({ preventScroll: true });
}

/** Focuses the first field, else the first button, of a freshly shown window or step. */
export function focusFirstField(container: HTMLElement): void {
  const target =
    first(container, `[${AUTOFOCUS_ATTR}]`) ??
    first(container, FIELDS) ??
    first(container, "button:not([disabled])");
  target?.focus({ preventScroll: true });
}
