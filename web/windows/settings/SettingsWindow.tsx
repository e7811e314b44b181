// The settings window: a title strip, a toolbar of eight panes and the pane shown, opened at the
// pane and for the case the query string names.
import {
  Building2,
  HardDrive,
  Laptop,
  Link2,
  ShieldCheck,
  SlidersHorizontal,
  Sparkles,
  UserRound,
  type LucideIcon,
} from "lucide-react";
import { useEffect, useState } from "react";
import { shellCall } from "../../shared/contract/bridge";
import { useMenuCommand } from "../../shared/frame/menu";
import { Notices } from "../../shared/frame/Notices";
import { inShell, isMac, queryParams } from "../../shared/frame/platform";
import { redoLast, undoLast } from "../../shared/frame/undo";
import { IdleWatch } from "../../features/session/IdleWatch";
import { AccountPane } from "./AccountPane";
import { AiPane } from "./AiPane";
import { showTheme } from "./AppearanceChoice";
import { ConnectionsPane } from "./ConnectionsPane";
import { DevicesPane } from "./DevicesPane";
import { FilesPane } from "./FilesPane";
import { FirmPane } from "./FirmPane";
import { GeneralPane } from "./GeneralPane";
import { paneKeys, paneLabels, paneOf, type PaneKey } from "./panes";
import { SecurityPane } from "./SecurityPane";
import "./settings.css";

const icons: Record<PaneKey, LucideIcon> = {
  general: SlidersHorizontal,
  account: UserRound,
  security: ShieldCheck,
  devices: Laptop,
  firm: Building2,
  files: HardDrive,
  ai: Sparkles,
  connections: Link2,
};

function Pane({
  pane,
  focusMatter,
}: {
  pane: PaneKey;
  focusMatter: string | null;
}) {
  switch (pane) {
    case "general":
      return <GeneralPane />;
    case "account":
      return <AccountPane />;
    case "security":
      return <SecurityPane />;
    case "devices":
      return <DevicesPane />;
    case "firm":
      return <FirmPane focusMatter={focusMatter} />;
    case "files":
      return <FilesPane focusMatter={focusMatter} />;
    case "ai":
      return <AiPane focusMatter={focusMatter} />;
    case "connections":
      return <ConnectionsPane />;
  }
}

export function SettingsWindow() {
  const [{ pane: initial, focusMatter }] = useState(() => {
    const params = queryParams();
    return {
      pane: paneOf(params.get("pane")),
      focusMatter: params.get("matter"),
    };
  });
  const [pane, setPane] = useState<PaneKey>(initial);
  const label = paneLabels[pane];

  useEffect(() => {
    document.title = label;
    if (inShell)
      void shellCall("window.setTitle", { title: label }).catch(() => {});
  }, [label]);

  useMenuCommand((id) => {
    if (id === "file.close_tab" || id === "file.close_window") {
      if (inShell) void shellCall("window.close").catch(() => {});
    } else if (id === "edit.undo") void undoLast();
    else if (id === "edit.redo") void redoLast();
    else if (id === "view.theme.system") showTheme("system");
    else if (id === "view.theme.light") showTheme("light");
    else if (id === "view.theme.dark") showTheme("dark");
  });

  return (
    <div className="prefs">
      <div className={isMac ? "prefs-title mac" : "prefs-title"}>{label}</div>
      <nav className="prefs-tools" aria-label="Settings">
        {paneKeys.map((key) => {
          const Icon = icons[key];
          return (
            <button
              key={key}
              type="button"
              className={key === pane ? "prefs-tool on" : "prefs-tool"}
              aria-current={key === pane ? "page" : undefined}
              onClick={() => setPane(key)}
            >
              <Icon aria-hidden="true" />
              <span>{paneLabels[key]}</span>
            </button>
          );
        })}
      </nav>
      <main className="prefs-body">
        <Pane pane={pane} focusMatter={focusMatter} />
      </main>
      <Notices />
      <IdleWatch />
    </div>
  );
}
