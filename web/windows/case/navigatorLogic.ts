// What the navigator shows, decided apart from its drawing.
import {
  areaVisible,
  findNavArea,
  navAreas,
  navGroups,
  type BadgeKey,
  type NavArea,
  type NavGroup,
} from "../../shared/frame/areas";

const numerals: [number, string][] = [
  [10, "X"],
  [9, "IX"],
  [5, "V"],
  [4, "IV"],
  [1, "I"],
];

/** Count numbers as pleadings write them; 40 is "XXXX", 0 is empty. */
export function romanNumeral(n: number): string {
  let rest = Math.max(0, Math.floor(n));
  let out = "";
  for (const [value, text] of numerals) {
    while (rest >= value) {
      out += text;
      rest -= value;
    }
  }
  return out;
}

/** The navigator rows the case shows, in table order. */
export function visibleAreas(
  can: (capability: string) => boolean,
  outside: readonly string[] = [],
): NavArea[] {
  return navAreas.filter((row) => areaVisible(row, can, outside));
}

/** The groups that keep at least one visible area, in group order. */
export function railGroups(visible: readonly NavArea[]): NavGroup[] {
  return navGroups.filter((group) =>
    visible.some((row) => row.group === group),
  );
}

/** The sum of the group's visible badges; a badge the case does not send counts 0. */
export function groupBadge(
  group: NavGroup,
  visible: readonly NavArea[],
  badges: Partial<Record<BadgeKey, number>>,
): number {
  let sum = 0;
  for (const row of visible) {
    if (row.group === group && row.count) sum += badges[row.count] ?? 0;
  }
  return sum;
}

/** The group of the active tab: its area's group, "Case" for a count tab, else none. */
export function groupOfActive(
  active: string | null,
  activeCount: number | null,
): NavGroup | null {
  if (active !== null) return findNavArea(active)?.group ?? null;
  return activeCount !== null ? "Case" : null;
}

/** The title of a count's item tab. */
export function countTitle(n: number, title: string): string {
  return `Count ${romanNumeral(n)} · ${title}`;
}
