// The theme choice. It shows the stored theme whoever set it: this pane, the View menu in this
// window, or another window (seen through its storage event).
import { useEffect, useRef, useState } from "react";
import { getTheme, setTheme, type Theme } from "../../shared/frame/prefs";
import { createStore, useStore } from "../../shared/frame/store";
import { runUndoable } from "../../shared/frame/undo";
import { RadioGroup, type RadioOption } from "./widgets";

const themes: RadioOption<Theme>[] = [
  { value: "system", label: "System" },
  { value: "light", label: "Light" },
  { value: "dark", label: "Dark" },
];

const shownTheme = createStore<Theme>(getTheme());
window.addEventListener("storage", () => shownTheme.set(getTheme()));

/** Stores and applies the theme and shows it in the choice. */
export function showTheme(theme: Theme): void {
  setTheme(theme);
  shownTheme.set(theme);
}

/** How long the arrow keys rest on a choice before it is taken. */
export const SETTLE_MS = 600;

function choose(next: Theme): void {
  const before = getTheme();
  if (next === before) return;
  const apply = (value: Theme) => async () => showTheme(value);
  void runUndoable({
    label: `Changed the appearance to ${next}`,
    run: apply(next),
    undo: apply(before),
  });
}

/**
 * The appearance choice; each change can be undone from its toast or with the undo shortcut. The
 * arrow keys pass over choices: the one they rest on is taken (after a pause, or when the focus
 * leaves), so System → Dark is one change, not two.
 */
export function AppearanceChoice() {
  const theme = useStore(shownTheme);
  const [passing, setPassing] = useState<Theme | null>(null);
  const resting = useRef<Theme | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const settle = () => {
    clearTimeout(timer.current);
    const next = resting.current;
    resting.current = null;
    setPassing(null);
    if (next) choose(next);
  };
  // A window closed mid-step still takes the choice the arrows rested on.
  useEffect(
    () => () => {
      clearTimeout(timer.current);
      if (resting.current) choose(resting.current);
    },
    [],
  );
  return (
    <span
      className="settles"
      onBlur={(event) => {
        if (!event.currentTarget.contains(event.relatedTarget as Node | null))
          settle();
      }}
    >
      <RadioGroup
        label="Appearance"
        value={passing ?? theme}
        options={themes}
        onChange={(next) => {
          resting.current = next;
          settle();
        }}
        onStep={(next) => {
          resting.current = next;
          setPassing(next);
          clearTimeout(timer.current);
          timer.current = setTimeout(settle, SETTLE_MS);
        }}
      />
    </span>
  );
}
