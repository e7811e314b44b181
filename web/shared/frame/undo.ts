// Every change a window makes is run, announced and kept for undo here. Undo and redo run one at
// a time, in the order asked, so overlapping requests never apply an action twice or lose one.
import { DEFAULT_FAILURE, errorText, showToast } from "./toasts";
import { createStore } from "./store";

export interface UndoableAction {
  /** A past-tense sentence naming the change ("Added a transaction"). */
  label: string;
  run: () => Promise<unknown>;
  undo: () => Promise<unknown>;
  refresh?: () => unknown;
}

export const UNDO_LIMIT = 50;
export const undoStack = createStore<UndoableAction[]>([]);
export const redoStack = createStore<UndoableAction[]>([]);

const withoutLast = (list: UndoableAction[], action: UndoableAction) => {
  const at = list.lastIndexOf(action);
  return at < 0 ? list : [...list.slice(0, at), ...list.slice(at + 1)];
};

const lowerFirst = (text: string) =>
  text.charAt(0).toLowerCase() + text.slice(1);

// A failed re-read leaves stale data on screen; the change itself stands, so it is not reported.
function refreshOf(action: UndoableAction): void {
  try {
    void Promise.resolve(action.refresh?.()).catch(() => {});
  } catch {
    // thrown before it could return a promise: the same
  }
}

/** Runs the change, keeps it for undo and offers the undo in a toast; false when it failed. */
export async function runUndoable(action: UndoableAction): Promise<boolean> {
  try {
    await action.run();
  } catch (failure) {
    showToast(errorText(failure), { tone: "error" });
    return false;
  }
  refreshOf(action);
  undoStack.set((list) => [...list, action].slice(-UNDO_LIMIT));
  redoStack.set([]);
  showToast(action.label, {
    action: { label: "Undo", run: () => void undoLast() },
  });
  return true;
}

/** Runs a change that cannot be undone and announces it; false when it failed. */
export async function runWithToast(
  message: string,
  change: () => Promise<unknown>,
  after?: () => unknown,
): Promise<boolean> {
  try {
    await change();
  } catch (failure) {
    showToast(errorText(failure), { tone: "error" });
    return false;
  }
  after?.();
  showToast(message);
  return true;
}

/** True when the focus is in a place with its own undo: an input, a text area, editable text. */
export function isEditingText(): boolean {
  const el = document.activeElement;
  if (!el) return false;
  return (
    el instanceof HTMLInputElement ||
    el instanceof HTMLTextAreaElement ||
    (el as HTMLElement).isContentEditable
  );
}

let queue: Promise<void> = Promise.resolve();

function serially(step: () => Promise<void>): Promise<void> {
  queue = queue.then(step, step);
  return queue;
}

async function undoStep(): Promise<void> {
  const action = undoStack.get().at(-1);
  if (!action) return;
  try {
    await action.undo();
  } catch (failure) {
    showToast(errorText(failure, "Couldn’t undo that."), { tone: "error" });
    return;
  }
  undoStack.set((list) => withoutLast(list, action));
  redoStack.set((list) => [...list, action]);
  refreshOf(action);
  showToast(`Undid ${lowerFirst(action.label)}`);
}

async function redoStep(): Promise<void> {
  const action = redoStack.get().at(-1);
  if (!action) return;
  try {
    await action.run();
  } catch (failure) {
    showToast(errorText(failure, DEFAULT_FAILURE), { tone: "error" });
    return;
  }
  redoStack.set((list) => withoutLast(list, action));
  undoStack.set((list) => [...list, action].slice(-UNDO_LIMIT));
  refreshOf(action);
  showToast(`Redid ${lowerFirst(action.label)}`);
}

/** Takes back the newest change; in a text field the field's own undo runs instead. */
export function undoLast(): Promise<void> {
  if (isEditingText()) {
    document.execCommand("undo");
    return Promise.resolve();
  }
  return serially(undoStep);
}

/** Makes the newest undone change again; in a text field the field's own redo runs instead. */
export function redoLast(): Promise<void> {
  if (isEditingText()) {
    document.execCommand("redo");
    return Promise.resolve();
  }
  return serially(redoStep);
}
