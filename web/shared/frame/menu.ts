// Menu commands reach a window's view by id: from the native menu inside the shell, from the
// keyboard in a plain browser, where there is no menu bar.
import { useEffect, useRef } from "react";
import { listen } from "../contract/bridge";
import { inShell } from "./platform";

/** Key combinations standing in for the native menu outside the shell. */
export const shortcutMap: Readonly<Record<string, string>> = {
  "mod+k": "edit.find",
  "mod+z": "edit.undo",
  "mod+shift+z": "edit.redo",
  "mod+w": "file.close_tab",
  "mod+0": "view.navigator",
  "mod+alt+0": "view.inspector",
  "mod+j": "view.ask_ai",
  "mod+shift+e": "case.evidence",
};

type KeyLike = Pick<
  KeyboardEvent,
  "key" | "code" | "metaKey" | "ctrlKey" | "altKey" | "shiftKey"
>;

/** "mod", "alt", "shift" and the key, joined by "+"; main-row digits come from the physical key. */
export function comboText(event: KeyLike): string {
  const parts: string[] = [];
  if (event.metaKey || event.ctrlKey) parts.push("mod");
  if (event.altKey) parts.push("alt");
  if (event.shiftKey) parts.push("shift");
  const digit = /^Digit([0-9])$/.exec(event.code);
  parts.push(digit ? digit[1]! : event.key.toLowerCase());
  return parts.join("+");
}

// Elements that take some menu ids for themselves while the focus is inside them, ahead of the
// window's view: the document reader takes the navigator's keys (Ctrl+0) as its zoom reset.
const focusTakers = new Map<Element, (id: string) => boolean>();

/**
 * While the focus is inside `element`, `take` sees each menu id before the window's view; an id
 * it answers true for goes no further. Answers the function that ends it.
 */
export function takeMenuInFocus(
  element: Element,
  take: (id: string) => boolean,
): () => void {
  focusTakers.set(element, take);
  return () => {
    if (focusTakers.get(element) === take) focusTakers.delete(element);
  };
}

function takenInFocus(id: string): boolean {
  for (let at = document.activeElement; at; at = at.parentElement)
    if (focusTakers.get(at)?.(id)) return true;
  return false;
}

/** Subscribes a view to menu ids for as long as it is shown; the latest handler is the one called. */
export function useMenuCommand(handler: (id: string) => void): void {
  const latest = useRef(handler);
  latest.current = handler;

  useEffect(() => {
    if (inShell) {
      let stop: (() => void) | null = null;
      let gone = false;
      void listen("menu", (payload) => {
        // Every window hears every click; only the one whose document has the focus acts.
        if (
          typeof payload === "string" &&
          document.hasFocus() &&
          !takenInFocus(payload)
        )
          latest.current(payload);
      }).then((unlisten) => {
        if (gone) unlisten();
        else stop = unlisten;
      });
      return () => {
        gone = true;
        stop?.();
      };
    }
    const onKey = (event: KeyboardEvent) => {
      const id = shortcutMap[comboText(event)];
      if (!id) return;
      event.preventDefault();
      latest.current(id);
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, []);
}
