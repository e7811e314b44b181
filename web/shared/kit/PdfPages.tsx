// A PDF page by page in the page itself (the web view shows nothing for a framed PDF). Pages near
// the view are drawn; a page that scrolls far away gives its canvas up.
import { useEffect, useLayoutEffect, useRef, useState } from "react";
import type { PdfDocument } from "./pdfjs";
import { pagesNear } from "./pdfWindow";

const GAP = 8;

const loadPdfjs = () => import("./pdfjs");

/** Loads the viewer's chunk and starts its worker; harmless to call again. */
export function preparePdf(): void {
  void loadPdfjs()
    .then((m) => m.startWorker())
    .catch(() => {});
}

function Page({
  doc,
  n,
  width,
  height,
}: {
  doc: PdfDocument;
  n: number;
  width: number;
  height: number;
}) {
  const canvas = useRef<HTMLCanvasElement>(null);
  const [failed, setFailed] = useState(false);
  useEffect(() => {
    const target = canvas.current;
    if (!target || width <= 0) return;
    const drawing = doc.draw(n, target, width);
    drawing.done.then(
      () => {
        target.dataset.drawn = "true";
        // The benchmark reads how long a document took to show its first page.
        if (n === 1) performance.mark("pdf-first-page");
      },
      (failure: unknown) => {
        if (
          (failure as { name?: string })?.name !== "RenderingCancelledException"
        )
          setFailed(true);
      },
    );
    return () => {
      drawing.cancel();
      delete target.dataset.drawn;
      // Gives the pixels back now rather than when the element is collected.
      target.width = 0;
      target.height = 0;
    };
  }, [doc, n, width]);
  if (failed)
    return <div className="pdf-page-failed">Page {n} couldn’t be drawn.</div>;
  return (
    <canvas ref={canvas} aria-label={`Page ${n}`} style={{ width, height }} />
  );
}

export function PdfPages({ url, title }: { url: string; title: string }) {
  const box = useRef<HTMLDivElement>(null);
  const [doc, setDoc] = useState<PdfDocument | null>(null);
  const [failed, setFailed] = useState(false);
  const [size, setSize] = useState({ width: 0, height: 0 });
  const [scrollTop, setScrollTop] = useState(0);

  useEffect(() => {
    let live = true;
    let opened: PdfDocument | null = null;
    setDoc(null);
    setFailed(false);
    loadPdfjs()
      .then((m) => m.openPdf(url))
      .then(
        (d) => {
          performance.mark("pdf-opened");
          opened = d;
          if (live) setDoc(d);
          else d.close();
        },
        () => live && setFailed(true),
      );
    return () => {
      live = false;
      opened?.close();
    };
  }, [url]);

  useLayoutEffect(() => {
    const el = box.current;
    if (!el) return;
    const measure = () =>
      setSize({ width: el.clientWidth, height: el.clientHeight });
    measure();
    const watch = new ResizeObserver(measure);
    watch.observe(el);
    return () => watch.disconnect();
  }, [doc]);

  if (failed)
    return (
      <div className="document-note" role="alert">
        This PDF couldn’t be read.
      </div>
    );
  if (!doc) return <div className="document-note">Opening…</div>;
  const width = Math.max(0, size.width - 2 * GAP);
  const height = Math.round(width * doc.aspect);
  const slot = height + GAP;
  const [first, last] = pagesNear(scrollTop, size.height, slot, doc.pages);
  return (
    <div
      ref={box}
      className="pdf-pages"
      role="document"
      aria-label={title}
      tabIndex={0}
      onScroll={(e) => setScrollTop(e.currentTarget.scrollTop)}
    >
      <div style={{ height: doc.pages * slot + GAP, position: "relative" }}>
        {Array.from({ length: last - first + 1 }, (_, i) => first + i).map(
          (n) => (
            <div
              key={n}
              className="pdf-page"
              style={{ top: GAP + (n - 1) * slot, width, height, left: GAP }}
            >
              <Page doc={doc} n={n} width={width} height={height} />
            </div>
          ),
        )}
      </div>
    </div>
  );
}
