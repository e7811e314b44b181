import { useEffect, useLayoutEffect, useRef, useState } from "react";
import { createPortal } from "react-dom";
import { pushLayer } from "./layers";
import {
  isEnabled,
  moveHighlight,
  placeMenu,
  type MenuItem,
} from "./menuLogic";

export type { MenuEntry, MenuItem } from "./menuLogic";

interface Props {
  x: number;
  y: number;
  items: MenuItem[];
  onClose: () => void;
}

/** A floating menu at a point, kept inside the window; chosen by keyboard or mouse. */
export function ContextMenu({ x, y, items, onClose }: Props) {
  const ref = useRef<HTMLDivElement>(null);
  const [pos, setPos] = useState({ left: x, top: y });
  const [highlight, setHighlight] = useState(-1);
  const state = useRef({ highlight, items, onClose, closed: false });
  state.current.highlight = highlight;
  state.current.items = items;
  state.current.onClose = onClose;

  const close = () => {
    if (state.current.closed) return;
    state.current.closed = true;
    state.current.onClose();
  };
  const choose = (index: number) => {
    const item = state.current.items[index];
    if (!isEnabled(item)) return;
    close();
    item.onSelect();
  };

  useLayoutEffect(() => {
    const box = ref.current?.getBoundingClientRect();
    if (box)
      setPos(
        placeMenu(
          x,
          y,
          box.width,
          box.height,
          window.innerWidth,
          window.innerHeight,
        ),
      );
  }, [x, y]);

  useEffect(() => {
    const step = (dir: 1 | -1) =>
      setHighlight(
        moveHighlight(state.current.items, state.current.highlight, dir),
      );
    const popLayer = pushLayer({
      onKey(event) {
        if (event.key === "ArrowDown") step(1);
        else if (event.key === "ArrowUp") step(-1);
        else if (event.key === "Enter") choose(state.current.highlight);
        else if (event.key === "Escape") close();
        else return false;
        return true;
      },
    });
    const onPress = (event: MouseEvent) => {
      if (!ref.current?.contains(event.target as Node)) close();
    };
    document.addEventListener("mousedown", onPress, true);
    window.addEventListener("blur", close);
    window.addEventListener("resize", close);
    return () => {
      popLayer();
      document.removeEventListener("mousedown", onPress, true);
      window.removeEventListener("blur", close);
      window.removeEventListener("resize", close);
    };
    // eslint-disable-next-line react-hooks/exhaustive-deps -- the menu listens from mount to close; choose and close read state.current
  }, []);

  return createPortal(
    <div
      ref={ref}
      className="menu"
      role="menu"
      style={{ left: pos.left, top: pos.top }}
    >
      {items.map((item, i) =>
        item === "sep" ? (
          <div key={`sep-${i}`} className="sep" role="separator" />
        ) : (
          <div
            key={`${i}-${item.label}`}
            role="menuitem"
            aria-disabled={item.disabled ? true : undefined}
            title={item.disabled ? item.why : undefined}
            className={[
              "menu-item",
              i === highlight ? "on" : "",
              item.danger ? "danger" : "",
            ]
              .join(" ")
              .trim()}
            onMouseEnter={() => setHighlight(isEnabled(item) ? i : -1)}
            onMouseLeave={() => setHighlight(-1)}
            onClick={() => choose(i)}
          >
            <span>{item.label}</span>
            {item.shortcut && <span className="shortcut">{item.shortcut}</span>}
          </div>
        ),
      )}
    </div>,
    document.body,
  );
}
