// Real files behind the sample case's evidence rows, made at start rather than shipped: PDFs of
// text, a Word document, an email, a CSV log and a photograph. Rows kept on the service answer
// with them; rows kept in the case folder find them in a folder written for the trial.
import { createHash } from "node:crypto";
import { mkdir, writeFile } from "node:fs/promises";
import { dirname, join } from "node:path";
import {
  Document,
  HeadingLevel,
  Packer,
  Paragraph,
  Table,
  TableCell,
  TableRow,
  WidthType,
} from "docx";
import { sampleState } from "../../shared/sample";
import type { SampleEvidenceRow } from "../../shared/sample/case";
import { samplePng } from "../../shared/sample/documents";
import type { ServiceState } from "../state";
import { writePdf } from "./pdfWriter";
import {
  lateLoadsEmail,
  rateAmendment,
  samplePdfTexts,
  temperatureLog,
} from "./texts";

export interface SampleFile {
  evidenceId: string;
  /** The file's name: its case-folder name, else the row's title with the kind's extension. */
  filename: string;
  mimeType: string;
  bytes: Buffer;
  sha256: string;
  pages: number | null;
  /** Where it sits in the case folder; null for a file kept on the service. */
  path: string | null;
}

async function rateScheduleDocx(): Promise<Buffer> {
  const { title, intro, rows, closing } = rateAmendment;
  const doc = new Document({
    title,
    creator: "Calder Freight Co.",
    sections: [
      {
        children: [
          new Paragraph({ text: title, heading: HeadingLevel.HEADING_1 }),
          new Paragraph(intro),
          new Table({
            width: { size: 100, type: WidthType.PERCENTAGE },
            rows: rows.map(
              (cells) =>
                new TableRow({
                  children: cells.map(
                    (text) =>
                      new TableCell({ children: [new Paragraph(text)] }),
                  ),
                }),
            ),
          }),
          ...closing.map((text) => new Paragraph(text)),
        ],
      },
    ],
  });
  return Packer.toBuffer(doc);
}

const extensions: Record<string, string> = {
  "application/pdf": "pdf",
  "image/png": "png",
  "message/rfc822": "eml",
  "text/csv": "csv",
  "application/vnd.openxmlformats-officedocument.wordprocessingml.document":
    "docx",
};

// The bytes of a row's file and its page count, or null for a row the sample has no file for.
async function contentOf(
  row: SampleEvidenceRow,
): Promise<{ bytes: Buffer; pages: number | null } | null> {
  const blocks = samplePdfTexts[row.code];
  if (blocks && row.mimeType === "application/pdf") {
    const pdf = writePdf(blocks, row.title);
    return { bytes: Buffer.from(pdf.bytes), pages: pdf.pages };
  }
  switch (row.mimeType) {
    case "image/png":
      return { bytes: Buffer.from(samplePng(480, 320)), pages: null };
    case "message/rfc822":
      return { bytes: Buffer.from(lateLoadsEmail, "utf8"), pages: null };
    case "text/csv":
      return { bytes: Buffer.from(temperatureLog(), "utf8"), pages: null };
    case "application/vnd.openxmlformats-officedocument.wordprocessingml.document":
      return { bytes: await rateScheduleDocx(), pages: null };
    default:
      return null; // a spreadsheet or a recording: the sample holds none
  }
}

/** The files of the sample case's evidence rows, for the rows the sample has one for. */
export async function makeSampleFiles(): Promise<SampleFile[]> {
  const files: SampleFile[] = [];
  for (const row of sampleState().case.evidence) {
    const made = await contentOf(row);
    if (!made || !row.mimeType) continue;
    files.push({
      evidenceId: row.id,
      filename:
        row.path?.split("/").pop() ??
        `${row.title}.${extensions[row.mimeType] ?? "bin"}`,
      mimeType: row.mimeType,
      bytes: made.bytes,
      sha256: createHash("sha256").update(made.bytes).digest("hex"),
      pages: made.pages,
      path: row.path ?? null,
    });
  }
  return files;
}

/**
 * Makes the files the evidence of this run: the service answers with those it keeps, and every
 * row registers its file's real fingerprint, size and page count, so a case-folder file written
 * by `writeCaseFolder` checks out when it is opened.
 */
export function installSampleFiles(
  state: ServiceState,
  files: readonly SampleFile[],
): void {
  const { evidence, drive } = sampleState().case;
  for (const file of files) {
    const row = evidence.find((r) => r.id === file.evidenceId);
    if (!row) continue;
    row.sha256 = file.sha256;
    row.byteSize = file.bytes.length;
    if (file.pages !== null) row.pageCount = file.pages;
    const record = drive.get(row.id);
    if (record) record.sha256 = file.sha256;
    if (!file.path)
      state.files.set(row.id, {
        filename: file.filename,
        mimeType: file.mimeType,
        sha256: file.sha256,
        bytes: file.bytes,
      });
  }
}

/** Writes the files kept in the case folder under `root`; other files there are left alone. */
export async function writeCaseFolder(
  root: string,
  files: readonly SampleFile[],
): Promise<void> {
  for (const file of files) {
    if (!file.path) continue;
    const target = join(root, ...file.path.split("/"));
    await mkdir(dirname(target), { recursive: true });
    await writeFile(target, file.bytes);
  }
}
