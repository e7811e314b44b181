// Stand-ins for the window views that are still to come. Each says plainly which window it is;
// replace them one by one as the real views arrive.
import { useMenuCommand } from "./menu";
import { Notices } from "./Notices";
import { getTheme, setTheme, type Theme } from "./prefs";
import { createStore, useStore } from "./store";
import { redoLast, runUndoable, undoLast } from "./undo";
import { type ReactNode } from "react";

const themes: { value: Theme; label: string }[] = [
  { value: "system", label: "System" },
  { value: "light", label: "Light" },
  { value: "dark", label: "Dark" },
];

function useFrameCommands() {
  useMenuCommand((id) => {
    if (id === "edit.undo") void undoLast();
    else if (id === "edit.redo") void redoLast();
    else if (id === "view.theme.system") showTheme("system");
    else if (id === "view.theme.light") showTheme("light");
    else if (id === "view.theme.dark") showTheme("dark");
  });
}

/** The theme the choice shows: set here, by the menu in this window, or by another window. */
const shownTheme = createStore<Theme>(getTheme());
window.addEventListener("storage", () => shownTheme.set(getTheme()));

function showTheme(theme: Theme) {
  setTheme(theme);
  shownTheme.set(theme);
}

/** The appearance choice; each change can be undone from its toast or with the undo shortcut. */
function AppearanceChoice() {
  const theme = useStore(shownTheme);
  const choose = (next: Theme) => {
    const before = getTheme();
    if (next === before) return;
    const apply = (value: Theme) => async () => showTheme(value);
    void runUndoable({ label: `Changed the appearance to ${next}`, run: apply(next), undo: apply(before) });
  };
  // Buttons, not radio inputs: the undo shortcut in an input undoes the input's own text.
  return (
    <div className="segmented" role="radiogroup" aria-label="Appearance">
      {themes.map((t) => (
        <button
          key={t.value}
          type="button"
          role="radio"
          aria-checked={theme === t.value}
          className={theme === t.value ? "on" : undefined}
          onClick={() => choose(t.value)}
        >
          {t.label}
        </button>
      ))}
    </div>
  );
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

export function SettingsWindow() {
  return (
    <Placeholder title="Settings" detail="Settings window">
      <AppearanceChoice />
    </Placeholder>
  );
}

export function NewCaseWindow() {
  return <Placeholder title="New Case" detail="New-case window" />;
}
