// pdf.js and its viewer parts behind the document reader: a chunk of its own, loaded when a PDF is
// first shown. The worker comes from the page's own assets and is started once per page and kept.
import "./pdfjsGlobal";
import {
  AnnotationEditorType,
  AnnotationMode,
  getDocument,
  PDFDataRangeTransport,
  PDFWorker,
  PixelsPerInch,
  type PDFDocumentLoadingTask,
} from "pdfjs-dist";
import {
  EventBus,
  PDFFindController,
  PDFLinkService,
  PDFViewer,
} from "pdfjs-dist/web/pdf_viewer.mjs";
import "./readerLayers.css";
import { CANVAS_PIXELS, IMAGE_PIXELS } from "./pdfBounds";
import { CHUNK, readRange, type FirstRead } from "./pdfSource";
import { WARM_PAGE_SIZE, warmPagePdf } from "./pdfWarmPage";
import { workerPort } from "./pdfWorkerPort";
import { fitScale, zoomStep } from "./readerLogic";

let worker: PDFWorker | null = null;

/** Starts the worker ahead of the first document, so both start while the file is found. */
export function startWorker(): void {
  // The library's declaration types `port` as null, though it takes a Worker.
  worker ??= new PDFWorker({ port: workerPort() as unknown as null });
}

let warmed: Promise<void> | null = null;
let readerOpened = false;

/**
 * Draws a built-in page once, off screen, so that the first document's page is drawn by warm
 * code. Nothing once a document has been opened (its own page did the warming); never fails.
 */
export function warmUp(): Promise<void> {
  warmed ??= readerOpened
    ? Promise.resolve()
    : drawWarmPage().catch(() => undefined);
  return warmed;
}

// The warm page's JPEG, encoded by the page itself: scans are JPEGs drawn smaller than they are.
async function warmJpeg(side: number): Promise<Uint8Array | null> {
  const canvas = document.createElement("canvas");
  canvas.width = canvas.height = side;
  const context = canvas.getContext("2d");
  if (!context) return null;
  context.fillStyle = "#f4f1ea";
  context.fillRect(0, 0, side, side);
  context.fillStyle = "#222";
  context.font = `${side / 8}px serif`;
  context.fillText("Warm", side / 8, side / 2);
  const blob = await new Promise<Blob | null>((done) =>
    canvas.toBlob(done, "image/jpeg", 0.7),
  );
  return blob ? new Uint8Array(await blob.arrayBuffer()) : null;
}

async function drawWarmPage(): Promise<void> {
  const side = 4 * WARM_PAGE_SIZE;
  const jpeg = await warmJpeg(side);
  if (!jpeg || readerOpened) return;
  startWorker();
  const task = getDocument({
    data: warmPagePdf(jpeg, side, side),
    worker: worker!,
    isEvalSupported: false,
    maxImageSize: IMAGE_PIXELS,
    enableXfa: false,
  });
  try {
    const page = await (await task.promise).getPage(1);
    const viewport = page.getViewport({ scale: 1 });
    const canvas = document.createElement("canvas");
    canvas.width = viewport.width;
    canvas.height = viewport.height;
    await page.render({ canvas, viewport }).promise;
  } finally {
    await task.destroy();
  }
}

// pdf.js's viewer names what it adds through Fluent, parsing its whole catalogue of texts (its
// editor's and toolbar's too) in every window while page 1 draws. It shows none of them here; the
// pages are named by the reader itself.
const noCatalogue = {
  getLanguage: () => "en-us",
  getDirection: () => "ltr",
  get: (_ids: unknown, _args?: unknown, fallback?: string) =>
    Promise.resolve(fallback ?? ""),
  translate: () => Promise.resolve(),
  translateOnce: () => Promise.resolve(),
  destroy: () => Promise.resolve(),
  pause() {},
  resume() {},
};

/**
 * The document's bytes as pdf.js asks for them. A local file is read by ranges (the first range,
 * already asked for by the caller, tells its length), so a page waits only for what it needs; a
 * data address is decoded here.
 */
async function sourceOf(url: string, first: Promise<FirstRead>) {
  const { head, length } = await first;
  if (length === null) return { data: head };
  const transport = new PDFDataRangeTransport(length, head);
  const bytesOf = (begin: number, end: number) =>
    readRange(url, begin, end).then(
      async (answer) => new Uint8Array(await answer.arrayBuffer()),
    );
  // pdf.js reads the cross-reference table at the end next: the last two ranges are on their way
  // already, and answer its asks there.
  const tailBegin = Math.max(head.length, length - CHUNK - (length % CHUNK));
  const tail = bytesOf(tailBegin, length);
  tail.catch(() => {});
  transport.requestDataRange = (begin: number, end: number) => {
    const bytes =
      begin >= tailBegin
        ? tail.then((t) => t.subarray(begin - tailBegin, end - tailBegin))
        : bytesOf(begin, end);
    // Always after this call: pdf.js takes an answer only once it has recorded the ask.
    void bytes.then(
      (b) => transport.onDataRange(begin, b),
      () => transport.abort(),
    );
  };
  return { range: transport };
}

export interface ReaderState {
  page: number;
  pages: number;
  /** The zoom, 1 being the page's own size. */
  scale: number;
  fit: boolean;
}

export interface FindCount {
  current: number;
  total: number;
  /** The last search has looked through every page. */
  done: boolean;
}

export interface PdfReader {
  goTo(page: number): void;
  zoom(step: 1 | -1): void;
  fit(): void;
  /** Fits again after the view's width changed, when fitting. */
  resized(): void;
  find(query: string, again: boolean, previous: boolean): void;
  endFind(): void;
  close(): void;
}

/**
 * Opens the PDF at `url`, whose first read `first` is under way, into `container` (absolutely
 * placed, holding one empty div) with a text layer, internal links and find. Answers once the
 * first page's size is known.
 */
export async function openReader(
  container: HTMLDivElement,
  url: string,
  first: Promise<FirstRead>,
  on: {
    state(state: ReaderState): void;
    found(count: FindCount): void;
  },
): Promise<PdfReader> {
  readerOpened = true;
  startWorker();
  const task: PDFDocumentLoadingTask = getDocument({
    ...(await sourceOf(url, first)),
    worker: worker!,
    isEvalSupported: false,
    disableAutoFetch: true,
    rangeChunkSize: CHUNK,
    maxImageSize: IMAGE_PIXELS,
    enableXfa: false,
  });
  const eventBus = new EventBus();
  // Links inside the document move through it; a link out of it does nothing.
  const linkService = new PDFLinkService({ eventBus });
  linkService.externalLinkEnabled = false;
  const findController = new PDFFindController({ eventBus, linkService });
  const viewer = new PDFViewer({
    container,
    eventBus,
    linkService,
    findController,
    annotationMode: AnnotationMode.ENABLE,
    // No editing: its manager would otherwise be built with every document.
    annotationEditorMode: AnnotationEditorType.DISABLE,
    enableAutoLinking: false,
    maxCanvasPixels: CANVAS_PIXELS,
    l10n: noCatalogue,
  });
  linkService.setViewer(viewer);

  let fitting = true;
  const report = () =>
    on.state({
      page: viewer.currentPageNumber,
      pages: viewer.pagesCount,
      scale: viewer.currentScale,
      fit: fitting,
    });
  const fit = () => {
    const page = viewer.getPageView(viewer.currentPageNumber - 1);
    if (!page) return;
    const width = page.viewport.width / viewer.currentScale;
    viewer.currentScale = fitScale(container.clientWidth, width);
  };
  eventBus.on("pagesinit", () => {
    for (let n = 1; n <= viewer.pagesCount; n++)
      viewer.getPageView(n - 1)?.div.setAttribute("aria-label", `Page ${n}`);
    fit();
    report();
    performance.mark("pdf-opened"); // read by the benchmark
  });
  eventBus.on(
    "pagerendered",
    ({
      pageNumber,
      source,
    }: {
      pageNumber: number;
      source: { div: HTMLElement };
    }) => {
      // Tests and the benchmark look for a drawn canvas, and time the first page.
      const canvas = source.div.querySelector("canvas");
      if (canvas) canvas.dataset.drawn = "true";
      if (pageNumber === 1) performance.mark("pdf-first-page");
    },
  );
  eventBus.on("pagechanging", report);
  eventBus.on("scalechanging", report);
  const counted = ({
    matchesCount,
    state,
  }: {
    matchesCount?: { current: number; total: number };
    state?: number;
  }) => {
    if (matchesCount)
      on.found({
        ...matchesCount,
        done: state === undefined ? false : state !== 3, // 3: still looking
      });
  };
  eventBus.on("updatefindmatchescount", counted);
  eventBus.on("updatefindcontrolstate", counted);

  let pdf;
  try {
    pdf = await task.promise;
  } catch (failure) {
    void task.destroy();
    throw failure;
  }
  // The pages are laid out at the fitted zoom from the start: fitting once the viewer has laid
  // out every page at 100% sized each of them twice before the first was drawn.
  const page1 = await pdf.getPage(1).catch(() => null);
  if (page1) {
    const width = page1.getViewport({
      scale: PixelsPerInch.PDF_TO_CSS_UNITS,
    }).width;
    // The viewer takes no zoom before its document; this is the field it lays the pages out by.
    (viewer as unknown as { _currentScale: number })._currentScale = fitScale(
      container.clientWidth,
      width,
    );
  }
  viewer.setDocument(pdf);
  linkService.setDocument(pdf);

  return {
    goTo(page) {
      if (page >= 1 && page <= viewer.pagesCount)
        viewer.currentPageNumber = page;
    },
    zoom(step) {
      fitting = false;
      viewer.currentScale = zoomStep(viewer.currentScale, step);
    },
    fit() {
      fitting = true;
      fit();
      report();
    },
    resized() {
      if (fitting) fit();
    },
    find(query, again, previous) {
      eventBus.dispatch("find", {
        source: null,
        type: again ? "again" : "",
        query,
        caseSensitive: false,
        entireWord: false,
        highlightAll: true,
        findPrevious: previous,
        matchDiacritics: false,
      });
    },
    endFind() {
      eventBus.dispatch("findbarclose", { source: null });
    },
    close() {
      viewer.setDocument(null as never);
      void task.destroy();
    },
  };
}
