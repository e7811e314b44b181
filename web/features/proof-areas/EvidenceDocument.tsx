// The document behind an evidence item, under its facts: a file kept in the case folder once its
// fingerprint check has run, a file kept on the service once fetched. PDFs page by page, images
// and plain text as they are; any other kind is offered to the user's own programs.
import { queryOptions, useQuery } from "@tanstack/react-query";
import { TriangleAlert } from "lucide-react";
import { lazy, Suspense, useEffect } from "react";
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

// The viewer and pdf.js load when a PDF is first shown, so no window's first screen carries them.
const PdfPages = lazy(() =>
  import("../../shared/kit/PdfPages").then((m) => ({ default: m.PdfPages })),
);
const preparePdf = () =>
  void import("../../shared/kit/PdfPages")
    .then((m) => m.preparePdf())
    .catch(() => {});

const PDF = "application/pdf";
const IMAGES = new Set(["image/png", "image/jpeg", "image/gif", "image/webp"]);
const TEXTS = new Set(["text/plain", "text/csv"]);
// The most of a text file shown; the rest stays in the file.
const TEXT_LIMIT = 400_000;

interface Opened {
  file: ShownFile | null;
  notice: string | null;
}

const NOT_SHOWN = "This kind of file can’t be shown here.";
const FIRM_DRIVE_IN_APP = "Files on the firm drive open in the Brivel OZT app.";

function documentQuery(matterId: string, row: EvidenceDetail) {
  if (row.location === "FIRM_DRIVE")
    return queryOptions({
      // Checked anew at every opening: the file on the drive may change at any time.
      queryKey: documentKeys.drive(matterId, row.id, row.sha256),
      queryFn: async (): Promise<Opened> => {
        const intake = evidenceIntake();
        if (!intake) return { file: null, notice: FIRM_DRIVE_IN_APP };
        const opened = await intake.openFile(matterId, row);
        performance.mark("document-found"); // read by the benchmark
        return {
          file: opened.url
            ? { url: opened.url, mimeType: row.mimeType ?? "" }
            : null,
          notice: opened.notice,
        };
      },
      gcTime: 0,
      staleTime: Infinity,
      retry: false,
    });
  // Fetched once and kept for the page's life: every view of the row in this window shows the
  // same copy rather than storing another.
  return queryOptions({
    queryKey: documentKeys.service(matterId, row.id),
    queryFn: async (): Promise<Opened> => {
      const file = await fetchServiceFile(matterId, row.id);
      performance.mark("document-found"); // read by the benchmark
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
  return <pre className="document-text">{text.data}</pre>;
}

function Shown({ file, title }: { file: ShownFile; title: string }) {
  if (file.mimeType === PDF)
    return (
      <Suspense fallback={<div className="document-note">Opening…</div>}>
        <PdfPages url={file.url} title={title} />
      </Suspense>
    );
  if (IMAGES.has(file.mimeType)) return <img src={file.url} alt={title} />;
  if (TEXTS.has(file.mimeType)) return <TextFile url={file.url} />;
  return null;
}

const showable = (mimeType: string) =>
  mimeType === PDF || IMAGES.has(mimeType) || TEXTS.has(mimeType);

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
  // The viewer's chunk and worker start while the file is still being found.
  useEffect(() => {
    if (row.mimeType === PDF) preparePdf();
  }, [row.mimeType]);
  const opened = useQuery(documentQuery(matterId, row));
  const title = `${row.code} · ${row.title}`;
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
        {file &&
          (showable(file.mimeType) ? (
            <Shown file={file} title={title} />
          ) : (
            <>
              <div className="document-note">{NOT_SHOWN}</div>
              <div className="actions">
                <Elsewhere matterId={matterId} row={row} />
              </div>
            </>
          ))}
      </>
    );
  }
  return (
    <section className="document" aria-label="Document">
      {body}
    </section>
  );
}
