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

export { countTitle, romanNumeral } from "../../shared/frame/countItems";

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
