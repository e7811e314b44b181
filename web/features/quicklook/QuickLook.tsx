// The quick look: one item's view over the case or item window, shared by both.
import { ExternalLink, X } from "lucide-react";
import { useEffect, useId, useRef } from "react";
import { createPortal } from "react-dom";
import { findItemView, type AreaContext } from "../../shared/frame/areas";
import { pushLayer } from "../../shared/kit/layers";
import "./quickLook.css";

export interface QuickLookTarget {
  kind: string;
  id: string;
  title: string;
}

function typingIn(element: Element | null): boolean {
  if (!element) return false;
  const tag = element.tagName;
  return (
    tag === "INPUT" ||
    tag === "TEXTAREA" ||
    tag === "SELECT" ||
    (element as HTMLElement).isContentEditable
  );
}

/** A preview of one item over the window; Escape closes it, and Space outside a text field. */
export function QuickLook({
  target,
  ctx,
  onClose,
}: {
  target: QuickLookTarget;
  ctx: AreaContext;
  onClose: () => void;
}) {
  const titleId = useId();
  const box = useRef<HTMLDivElement>(null);
  const close = useRef(onClose);
  close.current = onClose;
  const View = findItemView(target.kind);

  useEffect(() => {
    // The row the look was opened from gets the keyboard back, so its list answers arrows again.
    const opener = document.activeElement;
    const look = box.current;
    look?.focus({ preventScroll: true });
    const popLayer = pushLayer({
      onKey(event) {
        const space = event.key === " " && !typingIn(document.activeElement);
        if (event.key !== "Escape" && !space) return false;
        close.current();
        return true;
      },
    });
    return () => {
      popLayer();
      const now = document.activeElement;
      const lost = !now || now === document.body || look?.contains(now);
      if (lost && opener instanceof HTMLElement && opener.isConnected)
        opener.focus({ preventScroll: true });
    };
  }, []);

  const then = (act: () => void) => () => {
    onClose();
    act();
  };

  return createPortal(
    <div
      className="ql-scrim"
      onMouseDown={(event) => {
        if (event.target === event.currentTarget) onClose();
      }}
    >
      <div
        ref={box}
        className="ql"
        role="dialog"
        aria-labelledby={titleId}
        tabIndex={-1}
      >
        <div className="ql-bar">
          <h2 id={titleId} className="ql-title">
            {target.title}
          </h2>
          <button
            type="button"
            className="btn secondary"
            onClick={then(() =>
              ctx.openItem(target.kind, target.id, target.title),
            )}
          >
            Open
          </button>
          <button
            type="button"
            className="icon-btn"
            aria-label="Open in new window"
            title="Open in New Window"
            onClick={then(() =>
              ctx.openWindow(target.kind, target.id, target.title),
            )}
          >
            <ExternalLink />
          </button>
          <button
            type="button"
            className="icon-btn"
            aria-label="Close"
            onClick={onClose}
          >
            <X />
          </button>
        </div>
        <div className="ql-body">
          {View ? (
            <View ctx={ctx} id={target.id} mode="compact" />
          ) : (
            <div className="empty">No preview</div>
          )}
        </div>
      </div>
    </div>,
    document.body,
  );
}
