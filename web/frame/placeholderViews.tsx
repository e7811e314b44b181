// Stand-ins for the window views that are still to come. Each says plainly which window it is;
// replace them one by one as the real views arrive.
import { useMenuCommand } from "./menu";
import { Notices } from "./Notices";
import { setTheme } from "./prefs";
import { redoLast, undoLast } from "./undo";
import { type ReactNode } from "react";

function useFrameCommands() {
  useMenuCommand((id) => {
    if (id === "edit.undo") void undoLast();
    else if (id === "edit.redo") void redoLast();
    else if (id === "view.theme.system") setTheme("system");
    else if (id === "view.theme.light") setTheme("light");
    else if (id === "view.theme.dark") setTheme("dark");
  });
}

function Placeholder({ title, detail, children }: { title: string; detail: string; children?: ReactNode }) {
  useFrameCommands();
  return (
    <div className="window placeholder">
      <div className="drag" />
      <div className="empty">
        <h1>{title}</h1>
        <p className="muted">{detail}</p>
        {children}
      </div>
      <Notices />
    </div>
  );
}

export function CaseWindow({ matterId }: { matterId: string }) {
  return <Placeholder title="Case window" detail={`Case ${matterId}`} />;
}

export function ItemWindow({ matterId, kind, id }: { matterId: string; kind: string; id: string }) {
  return <Placeholder title="Item window" detail={`${kind} ${id} of case ${matterId}`} />;
}

export function NewCaseWindow() {
  return <Placeholder title="New Case" detail="New-case window" />;
}
