import { X } from "lucide-react";
import {
  useEffect,
  useId,
  useLayoutEffect,
  useRef,
  useState,
  type ReactNode,
} from "react";
import { createPortal } from "react-dom";
import { pushLayer } from "./layers";

interface ModalProps {
  title: string;
  children: ReactNode;
  onCancel: () => void;
  onSubmit: () => void;
  submitLabel?: string;
  busy?: boolean;
  danger?: boolean;
  width?: number;
  canSubmit?: boolean;
  /** Why the sheet cannot be submitted now: said when Enter or the button is refused. */
  whyNot?: string;
}

const TABBABLE =
  "button:not([disabled]), [href], input:not([disabled]):not([type=hidden]), select:not([disabled]), textarea:not([disabled]), [tabindex]";

/** The controls Tab visits inside the sheet, in order. */
function tabbable(form: HTMLElement): HTMLElement[] {
  return [...form.querySelectorAll<HTMLElement>(TABBABLE)].filter(
    (el) => el.tabIndex >= 0 && !el.closest("[hidden]"),
  );
}

/**
 * Keeps Tab inside the sheet: past its last control to its first and back, and from anywhere
 * outside (the window behind the scrim) into it. True when it moved the focus.
 */
function holdTab(form: HTMLElement, event: KeyboardEvent): boolean {
  if (event.key !== "Tab" || event.ctrlKey || event.altKey || event.metaKey)
    return false;
  const stops = tabbable(form);
  const first = stops[0];
  const last = stops.at(-1);
  if (!first || !last) return true; // nothing to visit: the focus stays put
  const at = document.activeElement;
  const inside = at instanceof Node && form.contains(at);
  let next: HTMLElement | null = null;
  if (!inside) next = event.shiftKey ? last : first;
  else if (event.shiftKey && at === first) next = last;
  else if (!event.shiftKey && at === last) next = first;
  if (!next) return false; // between the ends the browser's own order holds
  next.focus();
  return true;
}

/** A sheet dialog with Cancel and a submit button. */
export function Modal({
  title,
  children,
  onCancel,
  onSubmit,
  submitLabel = "Save",
  busy = false,
  danger = false,
  width = 520,
  canSubmit = true,
  whyNot,
}: ModalProps) {
  const titleId = useId();
  const form = useRef<HTMLFormElement>(null);
  const cancel = useRef(onCancel);
  cancel.current = onCancel;
  const [refused, setRefused] = useState(false);
  useEffect(() => {
    if (canSubmit) setRefused(false);
  }, [canSubmit]);

  // A layout effect, so the sheet holds the keyboard from the frame it first shows in: an
  // Escape pressed before a passive effect ran would reach the layer beneath.
  useLayoutEffect(() => {
    const before = document.activeElement;
    const sheet = form.current;
    sheet?.querySelector<HTMLElement>("input, textarea, select")?.focus();
    const pop = pushLayer({
      onKey(event) {
        if (sheet && holdTab(sheet, event)) return true;
        if (event.key !== "Escape") return false;
        cancel.current();
        return true;
      },
    });
    return () => {
      pop();
      // The keyboard goes back where it was, unless something else has taken it meanwhile.
      const now = document.activeElement;
      const lost =
        now === null ||
        now === document.body ||
        (sheet?.contains(now) ?? false);
      if (lost && before instanceof HTMLElement && before.isConnected)
        before.focus({ preventScroll: true });
    };
  }, []);

  const why = refused && !canSubmit && whyNot ? whyNot : null;

  return createPortal(
    <div
      className="scrim sheet"
      onMouseDown={(event) => {
        if (event.target === event.currentTarget) onCancel();
      }}
    >
      <form
        ref={form}
        className="dialog"
        role="dialog"
        aria-labelledby={titleId}
        style={{ width }}
        onSubmit={(event) => {
          event.preventDefault();
          if (!busy && canSubmit) onSubmit();
          else if (!busy) setRefused(true);
        }}
        onKeyDown={(event) => {
          // A disabled submit button stops Enter's own submission without a word: say why.
          if (
            event.key === "Enter" &&
            event.target instanceof HTMLInputElement &&
            !busy &&
            !canSubmit
          )
            setRefused(true);
        }}
      >
        <div className="dialog-head">
          <h2 id={titleId}>{title}</h2>
          <button
            type="button"
            className="icon-btn"
            aria-label="Close"
            onClick={onCancel}
          >
            <X />
          </button>
        </div>
        <div className="dialog-body">{children}</div>
        <div className="dialog-foot">
          {why && (
            <span className="dialog-why" role="alert">
              {why}
            </span>
          )}
          <button type="button" className="btn quiet" onClick={onCancel}>
            Cancel
          </button>
          <button
            type="submit"
            className={danger ? "btn danger" : "btn"}
            disabled={busy || !canSubmit}
            title={!busy && !canSubmit ? whyNot : undefined}
          >
            {busy ? "Saving…" : submitLabel}
          </button>
        </div>
      </form>
    </div>,
    document.body,
  );
}

interface ConfirmProps {
  title: string;
  children?: ReactNode;
  confirmLabel: string;
  onCancel: () => void;
  onConfirm: () => void;
  danger?: boolean;
}

/** A narrow `Modal` asking to confirm one action. */
export function ConfirmDialog({
  title,
  children,
  confirmLabel,
  onCancel,
  onConfirm,
  danger = true,
}: ConfirmProps) {
  return (
    <Modal
      title={title}
      onCancel={onCancel}
      onSubmit={onConfirm}
      submitLabel={confirmLabel}
      danger={danger}
      width={440}
    >
      {children}
    </Modal>
  );
}
