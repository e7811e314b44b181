// A PDF read in the page itself (the web view shows nothing for a framed PDF): pdf.js's viewer
// with its text layer, so words can be selected, copied and found; our own bar for pages, zoom
// and find. Only pages near the view hold a canvas, each with a capped number of pixels.
import {
  ChevronDown,
  ChevronUp,
  Search,
  X,
  ZoomIn,
  ZoomOut,
  type LucideIcon,
} from "lucide-react";
import { useEffect, useRef, useState, type KeyboardEvent } from "react";
import { takeMenuInFocus } from "../frame/menu";
import type { FindCount, PdfReader, ReaderState } from "./pdfjs";
import { whenIdle } from "./idle";
import { takeFirstRead } from "./pdfSource";
import { workerPort } from "./pdfWorkerPort";
import { pageOfEntry } from "./readerLogic";

const loadPdfjs = () => import("./pdfjs");

/** Starts the worker and loads pdf.js's chunk beside it; harmless to call again. */
export function preparePdf(): void {
  if (typeof Worker === "undefined") return; // no reader here either
  workerPort();
  void loadPdfjs()
    .then((m) => m.startWorker())
    .catch(() => {});
}

/**
 * As `preparePdf`, for a page at rest: once pdf.js is in and the page is free again, it draws a
 * built-in page off screen, so that the first document's page is drawn by warm code.
 */
export function preparePdfAtRest(): void {
  if (typeof Worker === "undefined") return;
  workerPort();
  void loadPdfjs()
    .then((m) => {
      m.startWorker();
      whenIdle(() => void m.warmUp(), 2000);
    })
    .catch(() => {});
}

/**
 * Prepares the reader for a view that will likely show a PDF next: the worker starts at once (on
 * its own thread), pdf.js's chunk once the page has drawn and is free, so that evaluating it (a
 * tenth of a second of the page's thread) never holds up what the view shows first; then the
 * warm page.
 */
export function preparePdfWhenIdle(): () => void {
  if (typeof Worker === "undefined") return () => {};
  workerPort();
  return whenIdle(preparePdfAtRest, 2000);
}

/** A bar's icon button; its tooltip names it with its keys. */
function Tool({
  label,
  keys,
  icon: Icon,
  onClick,
}: {
  label: string;
  keys: string;
  icon: LucideIcon;
  onClick: () => void;
}) {
  return (
    <button
      type="button"
      className="icon-btn"
      aria-label={label}
      title={`${label} (${keys})`}
      onClick={onClick}
    >
      <Icon aria-hidden="true" />
    </button>
  );
}

function findText(query: string, count: FindCount | null): string {
  if (!query || !count) return "";
  if (count.total === 0) return count.done ? "Not found" : "";
  return `${count.current} of ${count.total}`;
}

export function PdfPages({ url, title }: { url: string; title: string }) {
  const root = useRef<HTMLDivElement>(null);
  const box = useRef<HTMLDivElement>(null);
  const findInput = useRef<HTMLInputElement>(null);
  const [reader, setReader] = useState<PdfReader | null>(null);
  const [failed, setFailed] = useState(false);
  const [state, setState] = useState<ReaderState | null>(null);
  const [entry, setEntry] = useState("");
  const [finding, setFinding] = useState(false);
  const [query, setQuery] = useState("");
  const [count, setCount] = useState<FindCount | null>(null);

  useEffect(() => {
    const container = box.current;
    if (!container) return;
    let live = true;
    let opened: PdfReader | null = null;
    setReader(null);
    setFailed(false);
    setState(null);
    // The file's first read, started when the file was found or now, not after the chunk.
    const first = takeFirstRead(url);
    first.catch(() => {});
    loadPdfjs()
      .then((m) =>
        m.openReader(container, url, first, {
          state: (s) => live && setState(s),
          found: (c) => live && setCount(c),
        }),
      )
      .then(
        (r) => {
          opened = r;
          if (!live) return r.close();
          setReader(r);
          // The opened document takes the keys: PageDown and the rest move through it at once.
          container.focus({ preventScroll: true });
        },
        () => live && setFailed(true),
      );
    // Fit to width follows the window's width.
    const watch =
      typeof ResizeObserver === "undefined"
        ? null
        : new ResizeObserver(() => opened?.resized());
    watch?.observe(container);
    return () => {
      live = false;
      watch?.disconnect();
      opened?.close();
    };
  }, [url]);

  useEffect(() => {
    if (state) setEntry(String(state.page));
  }, [state]);

  // In the program the menu's accelerator for the navigator takes Ctrl+0 before the page sees
  // the key: its menu event is the reader's zoom reset while the reader has the focus.
  useEffect(() => {
    const element = root.current;
    if (!reader || !element) return;
    return takeMenuInFocus(element, (id) => {
      if (id !== "view.navigator") return false;
      reader.fit();
      return true;
    });
  }, [reader]);

  const openFind = () => {
    setFinding(true);
    // The bar renders first; then its field takes the keys with its text selected.
    requestAnimationFrame(() => findInput.current?.select());
  };
  const closeFind = () => {
    setFinding(false);
    setCount(null);
    reader?.endFind();
    box.current?.focus({ preventScroll: true });
  };

  const onKeyDown = (e: KeyboardEvent<HTMLDivElement>) => {
    if (!reader) return;
    const command = e.ctrlKey || e.metaKey;
    if (command && !e.altKey && e.key.toLowerCase() === "f") openFind();
    else if (command && (e.key === "=" || e.key === "+")) reader.zoom(1);
    else if (command && (e.key === "-" || e.key === "_")) reader.zoom(-1);
    else if (command && e.key === "0") reader.fit();
    else if (e.key === "Escape" && finding) closeFind();
    else return;
    e.preventDefault();
    e.stopPropagation();
  };

  const goTo = () => {
    const page = state && pageOfEntry(entry, state.pages);
    if (page) reader?.goTo(page);
    else if (state) setEntry(String(state.page));
  };

  return (
    <div ref={root} className="pdf-reader" onKeyDown={onKeyDown}>
      {state && reader && (
        <div className="pdf-bar" role="toolbar" aria-label="Document">
          <label className="pdf-page-entry">
            Page
            <input
              aria-label="Page"
              inputMode="numeric"
              value={entry}
              onChange={(e) => setEntry(e.target.value)}
              onKeyDown={(e) => {
                if (e.key === "Enter") goTo();
              }}
              onBlur={goTo}
            />
            of {state.pages}
          </label>
          <span className="pdf-bar-gap" />
          <Tool
            label="Zoom Out"
            keys="Ctrl+−"
            onClick={() => reader.zoom(-1)}
            icon={ZoomOut}
          />
          <span className="pdf-zoom" aria-live="polite">
            {Math.round(state.scale * 100)}%
          </span>
          <Tool
            label="Zoom In"
            keys="Ctrl+="
            onClick={() => reader.zoom(1)}
            icon={ZoomIn}
          />
          <button
            type="button"
            className="btn secondary"
            aria-pressed={state.fit}
            title="Fit Width (Ctrl+0)"
            onClick={() => reader.fit()}
          >
            Fit Width
          </button>
          <Tool
            label="Find in Document"
            keys="Ctrl+F"
            onClick={openFind}
            icon={Search}
          />
        </div>
      )}
      {finding && reader && (
        <div className="pdf-find" role="search">
          <input
            ref={findInput}
            type="search"
            aria-label="Find in document"
            placeholder="Find in document"
            value={query}
            onChange={(e) => {
              setQuery(e.target.value);
              setCount(null);
              reader.find(e.target.value, false, false);
            }}
            onKeyDown={(e) => {
              if (e.key !== "Enter") return;
              e.preventDefault();
              reader.find(query, true, e.shiftKey);
            }}
          />
          <span className="pdf-find-count" aria-live="polite">
            {findText(query, count)}
          </span>
          <Tool
            label="Previous Match"
            keys="Shift+Enter"
            onClick={() => reader.find(query, true, true)}
            icon={ChevronUp}
          />
          <Tool
            label="Next Match"
            keys="Enter"
            onClick={() => reader.find(query, true, false)}
            icon={ChevronDown}
          />
          <Tool label="Close Find" keys="Esc" onClick={closeFind} icon={X} />
        </div>
      )}
      {failed && (
        <div className="document-note" role="alert">
          This PDF couldn’t be read.
        </div>
      )}
      {!failed && !reader && <div className="document-note">Opening…</div>}
      <div className="pdf-frame" hidden={failed}>
        <div
          ref={box}
          className="pdf-pages"
          role="document"
          aria-label={title}
          tabIndex={0}
        >
          <div className="pdfViewer" />
        </div>
      </div>
    </div>
  );
}
