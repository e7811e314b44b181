import { ChevronRight, Settings } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import { readKey, writeKey } from "../../shared/contract/storage";
import {
  matterRoleLabels,
  type Me,
  type MatterDetail,
} from "../../shared/contract/records";
import {
  findNavArea,
  navGroupIcons,
  type NavGroup,
} from "../../shared/frame/areas";
import { ContextMenu } from "../../shared/kit/ContextMenu";
import { initials } from "../../shared/frame/format";
import { modKeyLabel } from "../../shared/frame/platform";
import { storageKeys } from "../../shared/frame/prefs";
import { openSettingsWindow } from "../../shared/frame/services";
import {
  countTitle,
  groupBadge,
  groupOfActive,
  railGroups,
  romanNumeral,
  visibleAreas,
} from "./navigatorLogic";

export interface CountEntry {
  number: number;
  title: string;
}

interface Props {
  detail: MatterDetail;
  countList: CountEntry[];
  me: Me | undefined;
  active: string | null;
  activeCount: number | null;
  open: boolean;
  can: (capability: string) => boolean;
  onToggle: (open: boolean) => void;
  onOpen: (areaId: string) => void;
  onOpenCount: (n: number, title: string) => void;
  onSignOut: () => void;
}

const countsOpenStored = () => readKey(storageKeys.navCounts) !== "closed";

/** The rail of area groups and the panel of the selected group's areas. */
export function Navigator({
  detail,
  countList,
  me,
  active,
  activeCount,
  open,
  can,
  onToggle,
  onOpen,
  onOpenCount,
  onSignOut,
}: Props) {
  const visible = visibleAreas(can, detail.practice?.outside ?? []);
  const groups = railGroups(visible);
  const followed = groupOfActive(active, activeCount);
  const [selected, setSelected] = useState<NavGroup>(followed ?? "Case");
  const [countsOpen, setCountsOpen] = useState(countsOpenStored);
  const [menuAt, setMenuAt] = useState<{ x: number; y: number } | null>(null);
  const avatar = useRef<HTMLButtonElement>(null);

  useEffect(() => {
    if (followed) setSelected(followed);
  }, [followed]);

  const pick = (group: NavGroup) => {
    if (group === selected && open) onToggle(false);
    else {
      setSelected(group);
      onToggle(true);
    }
  };

  const flipCounts = () => {
    const next = !countsOpen;
    setCountsOpen(next);
    writeKey(storageKeys.navCounts, next ? "open" : "closed");
  };

  const openMenu = () => {
    const box = avatar.current?.getBoundingClientRect();
    if (box) setMenuAt({ x: box.right + 6, y: box.top });
  };

  const settings = () => void openSettingsWindow(undefined, detail.id);
  const role = matterRoleLabels[detail.role] ?? detail.role;

  return (
    <>
      <nav className="rail" aria-label="Sections">
        {groups.map((group) => {
          const Icon = navGroupIcons[group];
          const on = group === selected && open;
          return (
            <button
              key={group}
              type="button"
              className={on ? "rail-btn on" : "rail-btn"}
              aria-pressed={on}
              aria-label={group}
              title={group}
              onClick={() => pick(group)}
            >
              <Icon aria-hidden="true" />
              {!on && groupBadge(group, visible, detail.badges) > 0 && (
                <span className="rail-dot" aria-hidden="true" />
              )}
            </button>
          );
        })}
        <span className="rail-gap" />
        <button
          type="button"
          className="rail-btn"
          aria-label="Settings"
          title="Settings"
          onClick={settings}
        >
          <Settings aria-hidden="true" />
        </button>
        {me && (
          <button
            ref={avatar}
            type="button"
            className="rail-avatar"
            title={me.name}
            onClick={openMenu}
          >
            <span aria-hidden="true">{initials(me.name)}</span>
            <span className="sr-only">{me.name}</span>
          </button>
        )}
      </nav>
      {open && groups.includes(selected) && (
        <nav className="sect-panel" aria-label={selected}>
          <h2 className="panel-head">{selected}</h2>
          {visible
            .filter((row) => row.group === selected)
            .map((row) => {
              const Icon = row.icon;
              const badge = row.count ? (detail.badges[row.count] ?? 0) : 0;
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
                        onClick={flipCounts}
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
      )}
      {menuAt && me && (
        <ContextMenu
          x={menuAt.x}
          y={menuAt.y}
          onClose={() => setMenuAt(null)}
          items={[
            {
              label: `${me.name} · ${role}`,
              disabled: true,
              onSelect: () => {},
            },
            "sep",
            {
              label: "Settings…",
              shortcut: `${modKeyLabel},`,
              onSelect: settings,
            },
            { label: "Sign Out", onSelect: onSignOut },
          ]}
        />
      )}
    </>
  );
}

/** The area id named by a tab key when it is a navigator area. */
export const navAreaOf = (key: string | null): string | null =>
  key && findNavArea(key) ? key : null;
