// What the new-case window does as a window: its title, its menu and closing itself.
import { useEffect } from "react";
import { inShell, shellCall } from "../../shared/contract/bridge";
import { browserNav } from "../../shared/frame/browser";
import { useMenuCommand } from "../../shared/frame/menu";
import { setTheme } from "../../shared/frame/prefs";

export function closeThisWindow() {
  if (inShell) void shellCall("window.close").catch(() => {});
  else browserNav.assign(window.location.pathname);
}

/** Titles the window and answers the menu commands it has: close and the theme. */
export function useNewCaseChrome() {
  useEffect(() => {
    document.title = "New Case";
    if (inShell)
      void shellCall("window.setTitle", { title: "New Case" }).catch(() => {});
  }, []);

  useMenuCommand((id) => {
    if (id === "file.close_tab" || id === "file.close_window")
      closeThisWindow();
    else if (id === "view.theme.system") setTheme("system");
    else if (id === "view.theme.light") setTheme("light");
    else if (id === "view.theme.dark") setTheme("dark");
  });
}
