import { Settings } from "lucide-react";
import { useEffect, useState } from "react";
import { readKey, writeKey } from "../../shared/contract/storage";
import {
  matterRoleLabels,
  type Me,
  type MatterDetail,
} from "../../shared/contract/records";
import { navGroupIcons, type NavGroup } from "../../shared/frame/areas";
import { storageKeys } from "../../shared/frame/prefs";
import { openSettingsWindow } from "../../shared/frame/services";
import { AccountButton } from "./AccountButton";
import {
  groupBadge,
  groupOfActive,
  railGroups,
  visibleAreas,
} from "./navigatorLogic";
import { SectionPanel, type CountEntry } from "./SectionPanel";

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
          <AccountButton
            me={me}
            role={role}
            onSettings={settings}
            onSignOut={onSignOut}
          />
        )}
      </nav>
      {open && groups.includes(selected) && (
        <SectionPanel
          group={selected}
          rows={visible.filter((row) => row.group === selected)}
          badges={detail.badges}
          countList={countList}
          active={active}
          activeCount={activeCount}
          countsOpen={countsOpen}
          onFlipCounts={flipCounts}
          onOpen={onOpen}
          onOpenCount={onOpenCount}
        />
      )}
    </>
  );
}
