import { CalendarClock } from "lucide-react";
import { useState } from "react";
import { readKey, writeKey } from "../../shared/contract/storage";
import { AreaPlaceholder } from "../../shared/frame/AreaPlaceholder";
import { findNavArea, type AreaPageProps } from "../../shared/frame/areas";
import { AreaToolbar, SubTabs } from "../../shared/kit/AreaToolbar";
import { storageKeys } from "../../shared/frame/prefs";
import "../../shared/kit/areaPages.css";

export type TimelineMode = "table" | "timeline";

/** The stored mode: "table" gives the table, anything else (or a failed read) the timeline. */
export function storedTimelineMode(): TimelineMode {
  return readKey(storageKeys.timelineMode) === "table" ? "table" : "timeline";
}

const modes = [
  { key: "timeline", label: "Timeline" },
  { key: "table", label: "Table" },
];

/** The case's timeline, shown as a timeline or as a table; the choice is kept for next time. */
export function TimelineArea(_props: AreaPageProps) {
  const [mode, setMode] = useState<TimelineMode>(storedTimelineMode);
  const row = findNavArea("timeline");
  const choose = (key: string) => {
    const next: TimelineMode = key === "table" ? "table" : "timeline";
    setMode(next);
    writeKey(storageKeys.timelineMode, next);
  };
  return (
    <div className="area-page">
      <AreaToolbar title="Timeline">
        <SubTabs tabs={modes} active={mode} onChange={choose} />
      </AreaToolbar>
      <AreaPlaceholder
        title={mode === "table" ? "Timeline table" : "Timeline"}
        icon={row?.icon ?? CalendarClock}
        phase={row?.phase ?? 2}
      />
    </div>
  );
}
