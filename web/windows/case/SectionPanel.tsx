import { ChevronRight } from "lucide-react";
import type { MatterBadges } from "../../shared/contract/records";
import type { NavArea, NavGroup } from "../../shared/frame/areas";
import { countTitle, romanNumeral } from "./navigatorLogic";

export interface CountEntry {
  number: number;
  title: string;
}

interface Props {
  group: NavGroup;
  rows: NavArea[];
  badges: MatterBadges;
  countList: CountEntry[];
  active: string | null;
  activeCount: number | null;
  countsOpen: boolean;
  onFlipCounts: () => void;
  onOpen: (areaId: string) => void;
  onOpenCount: (n: number, title: string) => void;
}

/** The selected group's areas; the counts area discloses the case's counts beneath it. */
export function SectionPanel({
  group,
  rows,
  badges,
  countList,
  active,
  activeCount,
  countsOpen,
  onFlipCounts,
  onOpen,
  onOpenCount,
}: Props) {
  return (
    <nav className="sect-panel" aria-label={group}>
      <h2 className="panel-head">{group}</h2>
      {rows.map((row) => {
        const Icon = row.icon;
        const badge = row.count ? (badges[row.count] ?? 0) : 0;
        const isCounts = row.id === "counts" && countList.length > 0;
        return (
          <div key={row.id} className="nav-group">
            <div className="nav-line">
              <button
                type="button"
                className={row.id === active ? "nav-item on" : "nav-item"}
                aria-current={row.id === active ? "page" : undefined}
                onClick={() => onOpen(row.id)}
              >
                <Icon aria-hidden="true" />
                <span className="label">{row.label}</span>
                {badge > 0 && (
                  <span className="count">{badge.toLocaleString()}</span>
                )}
              </button>
              {isCounts && (
                <button
                  type="button"
                  className={countsOpen ? "disclose open" : "disclose"}
                  aria-label={countsOpen ? "Hide counts" : "Show counts"}
                  aria-expanded={countsOpen}
                  onClick={onFlipCounts}
                >
                  <ChevronRight aria-hidden="true" />
                </button>
              )}
            </div>
            {isCounts &&
              countsOpen &&
              countList.map((c) => (
                <button
                  key={c.number}
                  type="button"
                  className={
                    c.number === activeCount
                      ? "nav-item sub on"
                      : "nav-item sub"
                  }
                  title={countTitle(c.number, c.title)}
                  onClick={() => onOpenCount(c.number, c.title)}
                >
                  <span className="num">{romanNumeral(c.number)}</span>
                  <span className="label">{c.title}</span>
                </button>
              ))}
          </div>
        );
      })}
    </nav>
  );
}
