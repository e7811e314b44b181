import { TriangleAlert, Upload } from "lucide-react";
import { useState } from "react";
import { useStore } from "../../shared/frame/store";
import "./intake.css";
import { uploadList } from "./uploadQueue";
import { summarizeUploads } from "./uploadSummary";
import { UploadsPopover } from "./UploadsPopover";

/** The status bar's upload summary; a click opens or closes the list. Hidden while the queue is empty. */
export function UploadStatus() {
  const items = useStore(uploadList);
  const [open, setOpen] = useState(false);
  const summary = summarizeUploads(items);
  if (!summary) return null;
  return (
    <span className="upload-status">
      <button
        type="button"
        className="status-piece"
        aria-expanded={open}
        // The popover closes on any press outside it; this press toggles instead.
        onMouseDown={(event) => event.stopPropagation()}
        onClick={() => setOpen((was) => !was)}
      >
        {summary.warning ? (
          <TriangleAlert className="danger" aria-hidden />
        ) : (
          <Upload aria-hidden />
        )}
        {summary.label}
        {summary.percent !== null && (
          <span
            className="upload-bar"
            role="progressbar"
            aria-label="Upload progress"
            aria-valuenow={summary.percent}
            aria-valuemin={0}
            aria-valuemax={100}
          >
            <span style={{ width: `${summary.percent}%` }} />
          </span>
        )}
      </button>
      {open && <UploadsPopover onClose={() => setOpen(false)} />}
    </span>
  );
}
