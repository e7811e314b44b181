import { X } from "lucide-react";
import { dismissToast, toastStore } from "./toasts";
import { useStore } from "./store";

/** The window's toasts, bottom centre. */
export function Notices() {
  const toasts = useStore(toastStore);
  if (toasts.length === 0) return null;
  return (
    <div className="notices" role="status" aria-live="polite">
      {toasts.map((toast) => (
        <div
          key={toast.id}
          className={toast.tone === "error" ? "notice error" : "notice"}
        >
          <span className="notice-text">{toast.text}</span>
          {toast.action && (
            <button
              type="button"
              className="btn secondary"
              onClick={() => {
                dismissToast(toast.id);
                toast.action!.run();
              }}
            >
              {toast.action.label}
            </button>
          )}
          <button
            type="button"
            className="icon-btn"
            aria-label="Dismiss"
            onClick={() => dismissToast(toast.id)}
          >
            <X />
          </button>
        </div>
      ))}
    </div>
  );
}
