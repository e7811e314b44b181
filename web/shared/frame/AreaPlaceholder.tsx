import type { LucideIcon } from "lucide-react";

/** The page of an area or item that has no page of its own yet. */
export function AreaPlaceholder({
  title,
  icon: Icon,
  phase,
}: {
  title: string;
  icon: LucideIcon;
  phase: number;
}) {
  return (
    <div className="empty">
      <Icon aria-hidden="true" />
      <h1>{title}</h1>
      <span className="pill slate">Phase {phase}</span>
    </div>
  );
}
