// The theme choice. It shows the stored theme whoever set it: this pane, the View menu in this
// window, or another window (seen through its storage event).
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

/** The appearance choice; each change can be undone from its toast or with the undo shortcut. */
export function AppearanceChoice() {
  const theme = useStore(shownTheme);
  const choose = (next: Theme) => {
    const before = getTheme();
    if (next === before) return;
    const apply = (value: Theme) => async () => showTheme(value);
    void runUndoable({
      label: `Changed the appearance to ${next}`,
      run: apply(next),
      undo: apply(before),
    });
  };
  return (
    <RadioGroup
      label="Appearance"
      value={theme}
      options={themes}
      onChange={choose}
    />
  );
}
