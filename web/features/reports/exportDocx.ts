// The DOCX output of composed documents. It ships as a chunk of its own with the docx library,
// loaded the first time a document is exported; nothing but composerDocx.ts imports it.
import {
  AlignmentType,
  Document,
  HeadingLevel,
  LevelFormat,
  Packer,
  Paragraph,
  TextRun,
} from "docx";
import {
  defaultCourtProfile,
  type ComposedDocument,
  type DocumentBlock,
} from "../../shared/contract/document";

const TWIPS_PER_INCH = 1440;
const NUMBERING = "numbered-paragraphs";

const alignments = {
  left: AlignmentType.LEFT,
  center: AlignmentType.CENTER,
  justify: AlignmentType.JUSTIFIED,
} as const;

function blockParagraph(block: DocumentBlock): Paragraph {
  if (block.kind === "heading") {
    return new Paragraph({
      heading: HeadingLevel.HEADING_2,
      alignment: AlignmentType.CENTER,
      children: [new TextRun({ text: block.text, bold: true })],
    });
  }
  return new Paragraph({
    alignment: alignments[block.align ?? "left"],
    ...(block.numbered
      ? { numbering: { reference: NUMBERING, level: 0 } }
      : {}),
    children: block.runs.map(
      (run) =>
        new TextRun({
          text: run.text,
          ...(run.bold ? { bold: true } : {}),
          ...(run.italic ? { italics: true } : {}),
          ...(run.underline ? { underline: {} } : {}),
        }),
    ),
  });
}

function captionParagraphs(doc: ComposedDocument): Paragraph[] {
  const lines = [
    doc.caption?.court,
    doc.caption?.parties,
    doc.caption?.caseNumber,
  ].filter(
    (line): line is string => typeof line === "string" && line.trim() !== "",
  );
  return lines.map(
    (line) =>
      new Paragraph({
        alignment: AlignmentType.CENTER,
        children: [new TextRun({ text: line })],
      }),
  );
}

/** The bytes of a DOCX file holding the document, laid out by its court profile. */
export async function buildDocx(doc: ComposedDocument): Promise<Uint8Array> {
  const profile = doc.profile ?? defaultCourtProfile;
  const margin = Math.round(profile.marginInches * TWIPS_PER_INCH);
  const file = new Document({
    title: doc.title,
    styles: {
      default: {
        document: {
          run: { font: profile.font, size: Math.round(profile.sizePt * 2) },
          paragraph: {
            spacing: { line: Math.round(240 * profile.lineSpacing) },
          },
        },
      },
    },
    numbering: {
      config: [
        {
          reference: NUMBERING,
          levels: [
            {
              level: 0,
              format: LevelFormat.DECIMAL,
              text: "%1.",
              alignment: AlignmentType.LEFT,
            },
          ],
        },
      ],
    },
    sections: [
      {
        properties: {
          page: {
            margin: {
              top: margin,
              right: margin,
              bottom: margin,
              left: margin,
            },
          },
        },
        children: [
          ...captionParagraphs(doc),
          new Paragraph({
            heading: HeadingLevel.TITLE,
            alignment: AlignmentType.CENTER,
            children: [new TextRun({ text: doc.title, bold: true })],
          }),
          ...doc.blocks.map(blockParagraph),
        ],
      },
    ],
  });
  return new Uint8Array(await Packer.toArrayBuffer(file));
}
