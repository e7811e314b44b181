import { X } from "lucide-react";
import { useId, useLayoutEffect, useRef, type ReactNode } from "react";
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
}: ModalProps) {
  const titleId = useId();
  const form = useRef<HTMLFormElement>(null);
  const cancel = useRef(onCancel);
  cancel.current = onCancel;

  // A layout effect, so the sheet holds the keyboard from the frame it first shows in: an
  // Escape pressed before a passive effect ran would reach the layer beneath.
  useLayoutEffect(() => {
    form.current
      ?.querySelector<HTMLElement>("input, textarea, select")
      ?.focus();
    return pushLayer({
      onKey(event) {
        if (event.key !== "Escape") return false;
        cancel.current();
        return true;
      },
    });
  }, []);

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
          <button type="button" className="btn secondary" onClick={onCancel}>
            Cancel
          </button>
          <button
            type="submit"
            className={danger ? "btn danger" : "btn"}
            disabled={busy || !canSubmit}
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
