import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { toastStore } from "./toasts";
import {
  redoLast,
  redoStack,
  runUndoable,
  runWithToast,
  undoLast,
  undoStack,
  type UndoableAction,
} from "./undo";

function counter() {
  let value = 0;
  const action = (label = "Added a transaction"): UndoableAction => ({
    label,
    run: async () => {
      value += 1;
    },
    undo: async () => {
      value -= 1;
    },
  });
  return { action, value: () => value };
}

const lastToast = () => toastStore.get().at(-1);

describe("the undo history", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => {
    vi.runOnlyPendingTimers();
    vi.useRealTimers();
    undoStack.set([]);
    redoStack.set([]);
    toastStore.set([]);
  });

  it("runs, refreshes, records and offers the undo", async () => {
    const refresh = vi.fn();
    const c = counter();
    expect(await runUndoable({ ...c.action(), refresh })).toBe(true);
    expect(c.value()).toBe(1);
    expect(refresh).toHaveBeenCalledOnce();
    expect(lastToast()).toMatchObject({
      text: "Added a transaction",
      action: { label: "Undo" },
    });
    lastToast()!.action!.run();
    await vi.waitFor(() => expect(c.value()).toBe(0));
    expect(lastToast()).toMatchObject({ text: "Undid added a transaction" });
    expect(lastToast()!.action).toBeUndefined();
  });

  it("keeps the change when its re-read fails", async () => {
    const c = counter();
    const refresh = () => Promise.reject(new Error("offline"));
    expect(await runUndoable({ ...c.action(), refresh })).toBe(true);
    await undoLast();
    expect(c.value()).toBe(0);
    expect(redoStack.get()).toHaveLength(1);
  });

  it("records nothing when the change fails and shows the failure", async () => {
    const failing: UndoableAction = {
      label: "Saved",
      run: () =>
        Promise.reject({
          status: 409,
          code: "conflict",
          message: "Someone else changed it.",
        }),
      undo: async () => {},
    };
    expect(await runUndoable(failing)).toBe(false);
    expect(undoStack.get()).toEqual([]);
    expect(lastToast()).toMatchObject({
      text: "Someone else changed it.",
      tone: "error",
    });
  });

  it("keeps the newest 50; fifty undos empty it and a 51st does nothing", async () => {
    const c = counter();
    for (let i = 0; i < 51; i++) await runUndoable(c.action(`Change ${i}`));
    expect(undoStack.get()).toHaveLength(50);
    expect(undoStack.get()[0]!.label).toBe("Change 1");
    for (let i = 0; i < 50; i++) await undoLast();
    expect(c.value()).toBe(1);
    const toasts = toastStore.get();
    await undoLast();
    expect(c.value()).toBe(1);
    expect(toastStore.get()).toEqual(toasts);
  });

  it("empties the redo stack on a new change", async () => {
    const c = counter();
    await runUndoable(c.action());
    await undoLast();
    expect(redoStack.get()).toHaveLength(1);
    await runUndoable(c.action("Added a fact"));
    expect(redoStack.get()).toEqual([]);
    await redoLast();
    expect(c.value()).toBe(1);
  });

  it("redoes what undo took off and says so", async () => {
    const c = counter();
    await runUndoable(c.action());
    await undoLast();
    await redoLast();
    expect(c.value()).toBe(1);
    expect(undoStack.get()).toHaveLength(1);
    expect(lastToast()!.text).toBe("Redid added a transaction");
  });

  it("leaves both stacks alone when the undo fails", async () => {
    const action: UndoableAction = {
      label: "Moved it",
      run: async () => {},
      undo: () => Promise.reject(new Error("")),
    };
    await runUndoable(action);
    await undoLast();
    expect(undoStack.get()).toEqual([action]);
    expect(redoStack.get()).toEqual([]);
    expect(lastToast()).toMatchObject({ text: "", tone: "error" });
    const silent: UndoableAction = {
      label: "Moved it",
      run: async () => {},
      undo: () => Promise.reject(null),
    };
    await runUndoable(silent);
    await undoLast();
    expect(lastToast()).toMatchObject({
      text: "Couldn’t undo that.",
      tone: "error",
    });
  });

  it("applies overlapping undo and redo requests one at a time", async () => {
    let value = 0;
    const slow = (label: string): UndoableAction => ({
      label,
      run: async () => {
        await new Promise((r) => setTimeout(r, 50));
        value += 1;
      },
      undo: async () => {
        await new Promise((r) => setTimeout(r, 50));
        value -= 1;
      },
    });
    const first = slow("First");
    const second = slow("Second");
    undoStack.set([first, second]);
    value = 2;
    const all = Promise.all([undoLast(), undoLast(), redoLast(), undoLast()]);
    await vi.runAllTimersAsync();
    await all;
    // undo second, undo first, redo first, undo first: each action applied exactly as asked.
    expect(value).toBe(0);
    expect(undoStack.get()).toEqual([]);
    expect(redoStack.get()).toEqual([second, first]);
  });

  it("undoes the text in a field instead of the case while the caret is in it", async () => {
    const c = counter();
    await runUndoable(c.action());
    const input = document.createElement("input");
    document.body.append(input);
    input.focus();
    const exec = vi.fn(() => true);
    document.execCommand = exec;
    await undoLast();
    expect(exec).toHaveBeenCalledWith("undo");
    expect(c.value()).toBe(1);
    await redoLast();
    expect(exec).toHaveBeenCalledWith("redo");
    input.remove();
  });

  it("announces a change that cannot be undone without touching the stacks", async () => {
    const after = vi.fn();
    expect(
      await runWithToast("Signed out other devices", async () => {}, after),
    ).toBe(true);
    expect(after).toHaveBeenCalledOnce();
    expect(lastToast()).toMatchObject({ text: "Signed out other devices" });
    expect(lastToast()!.action).toBeUndefined();
    expect(await runWithToast("x", () => Promise.reject("offline"))).toBe(
      false,
    );
    expect(lastToast()).toMatchObject({
      text: "That didn’t save. offline",
      tone: "error",
    });
    expect(undoStack.get()).toEqual([]);
  });
});
