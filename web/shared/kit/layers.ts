// Floating layers (context menus, dialogs) take the keyboard before anything else in the
// window, and only the topmost one does: Escape closes that layer alone.

export interface Layer {
  /** Handles a key press; true when the layer took it (nothing else then sees it). */
  onKey(event: KeyboardEvent): boolean;
}

const stack: Layer[] = [];
let listening = false;

function onKeyDown(event: KeyboardEvent) {
  const top = stack.at(-1);
  if (!top) return;
  if (top.onKey(event)) {
    event.preventDefault();
    event.stopImmediatePropagation();
  }
}

/** Puts a layer on top; answers the function that takes it off again. */
export function pushLayer(layer: Layer): () => void {
  if (!listening) {
    window.addEventListener("keydown", onKeyDown, { capture: true });
    listening = true;
  }
  stack.push(layer);
  return () => {
    const at = stack.lastIndexOf(layer);
    if (at >= 0) stack.splice(at, 1);
  };
}
