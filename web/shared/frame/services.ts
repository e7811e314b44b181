// Window services that go through the shell, each with its plain-browser answer.
import { invoke } from "../contract/bridge";
import { DEFAULT_SERVER } from "../contract/settings";
import { browserNav } from "./browser";
import { inShell } from "./platform";

/** The service's web application, opened in a tab when there is no shell to ask. */
export const DEFAULT_WEB_ORIGIN = DEFAULT_SERVER;

/** Prints this window. */
export async function printWindow(): Promise<void> {
  if (inShell) await invoke("print_window");
  else browserNav.print();
}

/** Opens a page of the service's web application, such as "/billing". */
export async function openWebPage(path: string): Promise<void> {
  if (inShell) {
    await invoke("open_web", { path });
    return;
  }
  // As the shell's own check: after the origin, only a path that starts with one "/" stays on
  // it ("@evil.example/x" or "//evil.example" would name another host).
  if (!path.startsWith("/") || path.startsWith("//"))
    throw "Only Brivel OZT pages can be opened.";
  browserNav.openTab(DEFAULT_WEB_ORIGIN + path);
}

/** Opens the settings window, optionally at a pane and for a case. */
export async function openSettingsWindow(
  pane?: string,
  matterId?: string,
): Promise<void> {
  if (inShell) {
    await invoke("open_prefs", {
      pane: pane ?? null,
      matterId: matterId ?? null,
    });
    return;
  }
  let url = "?view=prefs";
  if (pane) url += `&pane=${pane}`;
  if (matterId) url += `&matter=${encodeURIComponent(matterId)}`;
  browserNav.openTab(url);
}
