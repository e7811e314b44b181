// The document behind an evidence item, under its facts: a file kept in the case folder once its
// fingerprint check has run, a file kept on the service once fetched. PDFs in the reader, images
// once their size is known, plain text as it is, a case folder's Word and text files as their
// extracted text; any other kind is offered to the user's own programs.
import { queryOptions, useQuery } from "@tanstack/react-query";
import { TriangleAlert } from "lucide-react";
import { lazy, Suspense, useEffect, useState, type ReactNode } from "react";
import {
  documentKeys,
  evidenceFilePath,
  fetchServiceFile,
  readTextPrefix,
  type ShownFile,
} from "../../shared/contract/evidenceFile";
import type { EvidenceDetail } from "../../shared/contract/records";
import { inShell } from "../../shared/frame/platform";
import { errorText, showToast } from "../../shared/frame/toasts";
import { saveServerFile } from "../../shared/frame/windows";
import { evidenceIntake } from "../../shared/kit/evidenceIntake";
import { imageSize } from "../../shared/kit/imageSize";
import { readAhead } from "../../shared/kit/pdfSource";
import {
  documentKind,
  extensionOf,
  typeOfRow,
  type DocumentKind,
} from "./documentKind";

// The viewer and pdf.js load when a PDF is first shown, so no window's first screen carries them.
// Once loaded (a window made ready ahead has it before its file is found) the viewer is shown at
// once: a lazy component suspends on its first showing, and React then holds the pages back
// until 300 ms after the "Opening…" it showed meanwhile.
let loadedPdfPages:
  (typeof import("../../shared/kit/PdfPages"))["PdfPages"] | null = null;
const loadPdfPages = () =>
  import("../../shared/kit/PdfPages").then((m) => {
    loadedPdfPages = m.PdfPages;
    return m;
  });
const LazyPdfPages = lazy(() =>
  loadPdfPages().then((m) => ({ default: m.PdfPages })),
);
const preparePdf = () =>
  void loadPdfPages()
    .then((m) => m.preparePdf())
    .catch(() => {});

/** The reader, chosen once as it mounts: switching later would open the document again. */
function PdfFile({ url, title }: { url: string; title: string }) {
  const [Loaded] = useState(() => loadedPdfPages);
  if (Loaded) return <Loaded url={url} title={title} />;
  return (
    <Suspense fallback={<div className="document-note">Opening…</div>}>
      <LazyPdfPages url={url} title={title} />
    </Suspense>
  );
}

// The most of a text file shown; the rest stays in the file.
const TEXT_LIMIT = 400_000;
// An image with more pixels than this is not decoded in the window (about 200 MB decoded).
const IMAGE_PIXELS = 50_000_000;
// The first bytes of an image, where its size is declared (a JPEG's may follow its metadata).
const IMAGE_HEAD = 1 << 18;

interface Opened {
  file: ShownFile | null;
  notice: string | null;
}

const NOT_SHOWN = "This kind of file can’t be shown here.";
const TOO_LARGE = "This image is too large to show here.";
const CUT = "Only the beginning of this file’s text is shown.";
const FIRM_DRIVE_IN_APP = "Files on the firm drive open in the Brivel OZT app.";

function documentQuery(
  matterId: string,
  row: EvidenceDetail,
  kind: DocumentKind,
) {
  if (row.location === "FIRM_DRIVE")
    return queryOptions({
      // Checked anew at every opening: the file on the drive may change at any time.
      queryKey: documentKeys.drive(matterId, row.id, row.sha256),
      queryFn: async (): Promise<Opened> => {
        const intake = evidenceIntake();
        if (!intake) return { file: null, notice: FIRM_DRIVE_IN_APP };
        const opened = await intake.openFile(matterId, row);
        performance.mark("document-found"); // read by the benchmark
        if (kind === "pdf" && opened.url) readAhead(opened.url);
        return {
          file: opened.url
            ? { url: opened.url, mimeType: typeOfRow(row) }
            : null,
          notice: opened.notice,
        };
      },
      gcTime: 0,
      staleTime: Infinity,
      retry: false,
    });
  // Fetched once and kept for the page's life: every view of the row in this window shows the
  // same copy rather than storing another. A kind the page cannot show is never fetched.
  return queryOptions({
    queryKey: documentKeys.service(matterId, row.id),
    queryFn: async (): Promise<Opened> => {
      if (kind === "none") return { file: null, notice: null };
      const file = await fetchServiceFile(matterId, row.id);
      performance.mark("document-found"); // read by the benchmark
      if (kind === "pdf") readAhead(file.url);
      return { file, notice: null };
    },
    staleTime: Infinity,
    gcTime: Infinity,
    retry: false,
  });
}

function TextFile({ url }: { url: string }) {
  const text = useQuery({
    queryKey: documentKeys.text(url),
    queryFn: async () => {
      const answer = await fetch(url);
      if (!answer.ok) throw new Error(`The file answered ${answer.status}.`);
      return readTextPrefix(answer, TEXT_LIMIT);
    },
    staleTime: Infinity,
    retry: false,
  });
  if (text.isPending) return <div className="document-note">Opening…</div>;
  if (text.isError)
    return <div className="document-note">This file couldn’t be read.</div>;
  return <TextBody text={text.data} cut={text.data.length >= TEXT_LIMIT} />;
}

function TextBody({
  text,
  cut,
  prose = false,
}: {
  text: string;
  cut: boolean;
  prose?: boolean;
}) {
  return (
    <>
      {cut && <div className="document-note">{CUT}</div>}
      <pre
        className={prose ? "document-text prose" : "document-text"}
        tabIndex={0}
      >
        {text}
      </pre>
    </>
  );
}

// The native extractor cuts at 400,000 bytes on a character boundary: a text within a character
// of that was cut (or ends exactly there).
const cutNatively = (text: string) =>
  new TextEncoder().encode(text).length > TEXT_LIMIT - 4;

/** A case-folder document's text (a Word file's paragraphs, a text file as it is). */
function CaseFolderText({
  matterId,
  row,
  elsewhere,
}: {
  matterId: string;
  row: EvidenceDetail;
  elsewhere: ReactNode;
}) {
  const text = useQuery({
    queryKey: documentKeys.caseFolderText(matterId, row.id, row.sha256),
    queryFn: () => evidenceIntake()?.text(matterId, row.path ?? "") ?? "",
    gcTime: 0,
    staleTime: Infinity,
    retry: false,
  });
  if (text.isPending) return <div className="document-note">Opening…</div>;
  if (text.isError)
    return (
      <div className="document-note" role="alert">
        {errorText(text.error, "This file couldn’t be read.")}
      </div>
    );
  if (!text.data) return <NotShown elsewhere={elsewhere} />;
  return (
    <TextBody
      text={text.data}
      cut={cutNatively(text.data)}
      prose={extensionOf(row.path ?? "") === "docx"}
    />
  );
}

async function imageHead(url: string): Promise<Uint8Array> {
  if (url.startsWith("data:")) {
    const start = url.indexOf(",") + 1;
    const text = atob(url.slice(start, start + Math.floor(IMAGE_HEAD / 3) * 4));
    return Uint8Array.from(text, (c) => c.charCodeAt(0));
  }
  const answer = await fetch(url, {
    headers: { Range: `bytes=0-${IMAGE_HEAD - 1}` },
  });
  if (!answer.ok) throw new Error(`The file answered ${answer.status}.`);
  return new Uint8Array(await answer.arrayBuffer()).subarray(0, IMAGE_HEAD);
}

/** An image, once its declared size shows the window can decode it. */
function ImageFile({
  url,
  title,
  elsewhere,
}: {
  url: string;
  title: string;
  elsewhere: ReactNode;
}) {
  const size = useQuery({
    queryKey: documentKeys.imageSize(url),
    queryFn: async () => imageSize(await imageHead(url)),
    staleTime: Infinity,
    retry: false,
  });
  if (size.isPending) return <div className="document-note">Opening…</div>;
  if (size.isError || !size.data)
    return (
      <NotShown text="This image couldn’t be read." elsewhere={elsewhere} />
    );
  if (size.data.width * size.data.height > IMAGE_PIXELS)
    return <NotShown text={TOO_LARGE} elsewhere={elsewhere} />;
  return (
    <img
      src={url}
      alt={title}
      decoding="async"
      width={size.data.width}
      height={size.data.height}
    />
  );
}

function NotShown({
  text = NOT_SHOWN,
  elsewhere,
}: {
  text?: string;
  elsewhere: ReactNode;
}) {
  return (
    <>
      <div className="document-note">{text}</div>
      <div className="actions">{elsewhere}</div>
    </>
  );
}

/** Where the user can take a file the page cannot show: the case folder, or a saved copy. */
function Elsewhere({
  matterId,
  row,
}: {
  matterId: string;
  row: EvidenceDetail;
}) {
  const fail = (fallback: string) => (failure: unknown) =>
    showToast(errorText(failure, fallback), { tone: "error" });
  if (row.location === "FIRM_DRIVE") {
    const intake = evidenceIntake();
    if (!intake || !row.path) return null;
    const path = row.path;
    return (
      <button
        type="button"
        className="btn secondary"
        onClick={() =>
          void intake
            .reveal(matterId, path)
            .catch(fail("The case folder couldn’t be shown."))
        }
      >
        Show in Case Folder
      </button>
    );
  }
  if (!inShell) return null;
  return (
    <button
      type="button"
      className="btn secondary"
      onClick={() =>
        void saveServerFile(
          evidenceFilePath(matterId, row.id),
          row.title,
        ).catch(fail("The copy couldn’t be saved."))
      }
    >
      Save a Copy…
    </button>
  );
}

export function EvidenceDocument({
  matterId,
  row,
}: {
  matterId: string;
  row: EvidenceDetail;
}) {
  const kind = documentKind(row);
  // The viewer's chunk and worker start while the file is still being found.
  useEffect(() => {
    if (kind === "pdf") preparePdf();
  }, [kind]);
  const opened = useQuery(documentQuery(matterId, row, kind));
  const title = `${row.code} · ${row.title}`;
  const elsewhere = <Elsewhere matterId={matterId} row={row} />;
  let body;
  if (opened.isPending) body = <div className="document-note">Opening…</div>;
  else if (opened.isError)
    body = (
      <div className="document-note" role="alert">
        {errorText(opened.error, "The file couldn’t be opened.")}
      </div>
    );
  else {
    const { file, notice } = opened.data;
    let shown = null;
    if (kind === "none" && (file || row.location !== "FIRM_DRIVE"))
      shown = <NotShown elsewhere={elsewhere} />;
    else if (file && kind === "drive-text")
      shown = (
        <CaseFolderText matterId={matterId} row={row} elsewhere={elsewhere} />
      );
    else if (file && kind === "pdf")
      shown = <PdfFile url={file.url} title={title} />;
    else if (file && kind === "image")
      shown = <ImageFile url={file.url} title={title} elsewhere={elsewhere} />;
    else if (file && kind === "text") shown = <TextFile url={file.url} />;
    body = (
      <>
        {notice && (
          <div
            className={file ? "document-warning" : "document-note"}
            role={file ? "alert" : undefined}
          >
            {file && <TriangleAlert aria-hidden="true" />}
            {notice}
          </div>
        )}
        {shown}
      </>
    );
  }
  return (
    <section className="document" aria-label="Document">
      {body}
    </section>
  );
}
