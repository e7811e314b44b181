import { Check, Copy, RotateCw } from "lucide-react";
import { useEffect, useRef } from "react";
import { useStore } from "../../shared/frame/store";
import "./intake.css";
import {
  clearFinishedUploads,
  retryUpload,
  uploadList,
  type UploadItem,
} from "./uploadQueue";
import { uploadStatusLine } from "./uploadSummary";

function StatusLine({ item }: { item: UploadItem }) {
  const line = uploadStatusLine(item);
  switch (line.kind) {
    case "done":
      return (
        <div className="line done">
          <Check aria-label="Added" />
          {line.text}
        </div>
      );
    case "duplicate":
      return (
        <div className="line">
          <Copy aria-hidden />
          {line.text}
        </div>
      );
    case "failed":
      return <div className="line failed">{line.text}</div>;
    case "progress":
      return <div className="line">{line.text}</div>;
  }
}

/** The list of this window's uploads, opening upwards from the status bar. */
export function UploadsPopover({ onClose }: { onClose: () => void }) {
  const items = useStore(uploadList);
  const box = useRef<HTMLDivElement>(null);
  const close = useRef(onClose);
  close.current = onClose;

  useEffect(() => {
    const onPress = (event: MouseEvent) => {
      if (!box.current?.contains(event.target as Node)) close.current();
    };
    document.addEventListener("mousedown", onPress);
    return () => document.removeEventListener("mousedown", onPress);
  }, []);

  return (
    <div
      ref={box}
      className="popover uploads-pop"
      role="dialog"
      aria-label="Uploads"
    >
      <div className="head">
        Uploads
        <button type="button" onClick={clearFinishedUploads}>
          Clear finished
        </button>
      </div>
      {items.map((item) => (
        <div key={item.id} className="upload-row">
          <div className="what">
            <div className="name" title={item.name}>
              {item.name}
            </div>
            <StatusLine item={item} />
          </div>
          {item.state === "failed" && (
            <button
              type="button"
              className="icon-btn"
              aria-label="Retry"
              title="Retry"
              onClick={() => retryUpload(item.id)}
            >
              <RotateCw />
            </button>
          )}
        </div>
      ))}
    </div>
  );
}
