// pdf.js's worker, started on its own: a new window's worker takes about half a second to start,
// so it starts as soon as the window knows it will show a PDF, while pdf.js itself still loads.
import workerSrc from "./pdfWorker?worker&url";

let port: Worker | null = null;

/** The page's one pdf.js worker, started on first call. */
export function workerPort(): Worker {
  port ??= new Worker(workerSrc, { type: "module" });
  return port;
}
