import { useEffect, useRef } from "react";
import { pushLayer } from "../../shared/kit/layers";

/** While mounted, the view is a layer whose Escape calls `onClose`; only the topmost layer hears it. */
export function useEscapeLayer(onClose: () => void): void {
  const close = useRef(onClose);
  close.current = onClose;
  useEffect(
    () =>
      pushLayer({
        onKey(event) {
          if (event.key !== "Escape") return false;
          close.current();
          return true;
        },
      }),
    [],
  );
}

/** Up and Down move a highlight over `count` rows, stopping at the ends; answers whether it moved. */
export function stepHighlight(
  key: string,
  count: number,
  set: (next: (h: number) => number) => void,
): boolean {
  if (key === "ArrowDown") set((h) => Math.min(h + 1, Math.max(count - 1, 0)));
  else if (key === "ArrowUp") set((h) => Math.max(h - 1, 0));
  else return false;
  return true;
}
