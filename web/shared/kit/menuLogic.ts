// The context menu's decisions, apart from its drawing.

export interface MenuEntry {
  label: string;
  shortcut?: string;
  danger?: boolean;
  disabled?: boolean;
  /** Why a disabled entry cannot run, shown as its tooltip. */
  why?: string;
  onSelect: () => void;
}

export type MenuItem = MenuEntry | "sep";

export const isEnabled = (item: MenuItem | undefined): item is MenuEntry =>
  item !== undefined && item !== "sep" && !item.disabled;

const EDGE = 6;

/** Keeps the menu inside the window; it opens upwards when it would run past the bottom. */
export function placeMenu(
  x: number,
  y: number,
  width: number,
  height: number,
  winWidth: number,
  winHeight: number,
) {
  const left = Math.min(x, winWidth - width - EDGE);
  const top = y + height > winHeight - EDGE ? Math.max(EDGE, y - height) : y;
  return { left, top };
}

/** The next enabled entry from `current` in direction `step`, wrapping; -1 when none is enabled. */
export function moveHighlight(
  items: readonly MenuItem[],
  current: number,
  step: 1 | -1,
): number {
  const n = items.length;
  if (!items.some(isEnabled)) return -1;
  let i = current < 0 ? (step === 1 ? -1 : n) : current;
  for (let tries = 0; tries < n; tries++) {
    i = (i + step + n) % n;
    if (isEnabled(items[i])) return i;
  }
  return -1;
}
