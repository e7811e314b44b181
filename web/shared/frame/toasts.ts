// Short messages at the bottom of the window. Each window has its own.
import { createStore } from "./store";

export interface ToastAction {
  label: string;
  run: () => void;
}

export interface Toast {
  id: number;
  text: string;
  tone: "info" | "error";
  action?: ToastAction;
}

const SHOWN = 3;
export const INFO_MS = 5_000;
export const ERROR_MS = 8_000;

/** The shown toasts, oldest first, never more than three. */
export const toastStore = createStore<Toast[]>([]);
let lastId = 0;

/**
 * Shows a toast and answers its id; it goes after `ms`, else 8 s for an error and 5 s otherwise.
 * A shown toast with the same text and tone gives way to it, so a repeated message never stacks.
 */
export function showToast(
  text: string,
  options: { tone?: "info" | "error"; action?: ToastAction; ms?: number } = {},
): number {
  const id = ++lastId;
  const tone = options.tone ?? "info";
  const toast: Toast = {
    id,
    text,
    tone,
    ...(options.action ? { action: options.action } : {}),
  };
  toastStore.set((list) => [
    ...list
      .filter((t) => t.text !== text || t.tone !== tone)
      .slice(-(SHOWN - 1)),
    toast,
  ]);
  setTimeout(
    () => dismissToast(id),
    options.ms ?? (tone === "error" ? ERROR_MS : INFO_MS),
  );
  return id;
}

/** Removes the toast when it is still shown. */
export function dismissToast(id: number): void {
  if (!toastStore.get().some((t) => t.id === id)) return;
  toastStore.set((list) => list.filter((t) => t.id !== id));
}

export const DEFAULT_FAILURE = "That didn’t save.";

/** The text to show for a failure: its own message, else the fallback (with a text appended). */
export function errorText(
  error: unknown,
  fallback: string = DEFAULT_FAILURE,
): string {
  if (typeof error === "object" && error !== null && "message" in error) {
    const { message } = error as { message: unknown };
    if (typeof message === "string") return message;
  }
  if (typeof error === "string" && error.trim() !== "")
    return `${fallback} ${error.trim()}`;
  return fallback;
}
