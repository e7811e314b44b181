// Pages and item views of areas whose records this program does not read yet: the area's
// placeholder, never an empty list that would claim the case holds nothing.
import { FileQuestion } from "lucide-react";
import type { ComponentType } from "react";
import { AreaPlaceholder } from "../frame/AreaPlaceholder";
import {
  findNavArea,
  type AreaPageProps,
  type ItemViewProps,
} from "../frame/areas";

/** The placeholder page of a navigator area. */
export function placeholderPage(areaId: string): ComponentType<AreaPageProps> {
  const row = findNavArea(areaId);
  const Page = () => (
    <AreaPlaceholder
      title={row?.label ?? areaId}
      icon={row?.icon ?? FileQuestion}
      phase={row?.phase ?? 2}
    />
  );
  Page.displayName = `Placeholder(${areaId})`;
  return Page;
}

/** The placeholder view of an item kind, shown under the kind's name with its area's icon. */
export function placeholderItem(
  areaId: string,
  kindLabel: string,
): ComponentType<ItemViewProps> {
  const row = findNavArea(areaId);
  const View = () => (
    <AreaPlaceholder
      title={kindLabel}
      icon={row?.icon ?? FileQuestion}
      phase={row?.phase ?? 2}
    />
  );
  View.displayName = `Placeholder(${kindLabel})`;
  return View;
}
