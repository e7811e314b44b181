// pdf.js behind the document viewer: a chunk of its own, loaded when a PDF is first shown. The
// worker comes from the page's own assets and is started once per page and kept.
import {
  getDocument,
  GlobalWorkerOptions,
  PDFWorker,
  type PDFDocumentProxy,
} from "pdfjs-dist";
import workerSrc from "pdfjs-dist/build/pdf.worker.min.mjs?url";

GlobalWorkerOptions.workerSrc = workerSrc;
let worker: PDFWorker | null = null;

/** Starts the worker ahead of the first document, so both start while the file is found. */
export function startWorker(): void {
  worker ??= new PDFWorker();
}

export interface Drawing {
  done: Promise<void>;
  cancel(): void;
}

export interface PdfDocument {
  pages: number;
  /** Height over width of the first page. */
  aspect: number;
  draw(page: number, canvas: HTMLCanvasElement, cssWidth: number): Drawing;
  close(): void;
}

function bytesOf(dataUrl: string): Uint8Array {
  const text = atob(dataUrl.slice(dataUrl.indexOf(",") + 1));
  return Uint8Array.from(text, (c) => c.charCodeAt(0));
}

function drawing(
  pdf: PDFDocumentProxy,
  n: number,
  canvas: HTMLCanvasElement,
  cssWidth: number,
): Drawing {
  let cancelled = false;
  let cancelRender = () => {};
  const done = pdf.getPage(n).then(async (page) => {
    if (cancelled) return;
    const base = page.getViewport({ scale: 1 });
    const viewport = page.getViewport({
      scale: (cssWidth * (window.devicePixelRatio || 1)) / base.width,
    });
    canvas.width = Math.floor(viewport.width);
    canvas.height = Math.floor(viewport.height);
    const task = page.render({ canvas, viewport });
    cancelRender = () => task.cancel();
    await task.promise;
    page.cleanup();
  });
  return {
    done,
    cancel() {
      cancelled = true;
      cancelRender();
    },
  };
}

/**
 * Opens a PDF by its address. Local files are read by ranges as pages need them, so the first
 * page does not wait for the whole file; a data address is decoded here.
 */
export async function openPdf(url: string): Promise<PdfDocument> {
  startWorker();
  const task = getDocument({
    ...(url.startsWith("data:") ? { data: bytesOf(url) } : { url }),
    worker: worker!,
    isEvalSupported: false,
    disableAutoFetch: true,
    rangeChunkSize: 1 << 16,
  });
  const pdf = await task.promise;
  const first = await pdf.getPage(1);
  const size = first.getViewport({ scale: 1 });
  return {
    pages: pdf.numPages,
    aspect: size.height / size.width,
    draw: (n, canvas, cssWidth) => drawing(pdf, n, canvas, cssWidth),
    close: () => void task.destroy(),
  };
}
