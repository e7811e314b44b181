// This window's own title and closing, through the shell; a plain browser has only the page title.
import { shellCall } from "../contract/bridge";
import { inShell } from "./platform";

/** Sets the page's title and, inside the shell, the window's. */
export function setWindowTitle(title: string): void {
  document.title = title;
  if (inShell) void shellCall("window.setTitle", { title }).catch(() => {});
}

/** The native window's title inside the shell, else the page's. */
export async function readWindowTitle(): Promise<string> {
  if (!inShell) return document.title;
  try {
    const title = await shellCall("window.title");
    return typeof title === "string" ? title : document.title;
  } catch {
    return document.title;
  }
}

/** Asks the shell to close this window (pending composer saves run first); nothing outside it. */
export function closeThisWindow(): void {
  if (inShell) void shellCall("window.close").catch(() => {});
}
