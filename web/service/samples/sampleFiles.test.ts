// @vitest-environment node
import { createHash } from "node:crypto";
import { mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { createRequire } from "node:module";
import { dirname, join } from "node:path";
import { getDocument } from "pdfjs-dist/legacy/build/pdf.mjs";
import { inflateRawSync } from "node:zlib";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { findSampleRow, resetSample, sampleState } from "../../shared/sample";
import { newServiceState } from "../state";
import {
  installSampleFiles,
  makeSampleFiles,
  writeCaseFolder,
  type SampleFile,
} from "./sampleFiles";

const standardFontDataUrl = join(
  dirname(createRequire(import.meta.url).resolve("pdfjs-dist/package.json")),
  "standard_fonts/",
);

/**
 * The words pdf.js reads from a PDF, page after page, as its text layer gets them, and the
 * right edge of the widest line.
 */
async function pdfText(
  bytes: Buffer,
): Promise<{ text: string; right: number }> {
  const pdf = await getDocument({
    data: new Uint8Array(bytes),
    standardFontDataUrl,
  }).promise;
  const pages: string[] = [];
  let right = 0;
  for (let n = 1; n <= pdf.numPages; n++) {
    const content = await (await pdf.getPage(n)).getTextContent();
    const items = content.items.filter((item) => "str" in item);
    for (const item of items)
      right = Math.max(right, item.transform[4] + item.width);
    pages.push(items.map((item) => item.str).join(" "));
  }
  await pdf.destroy();
  return { text: pages.join("\n").replace(/\s+/g, " "), right };
}

let files: SampleFile[];
const fileOf = (code: string) =>
  files.find((f) => f.evidenceId === code.toLowerCase())!;

beforeEach(async () => {
  resetSample();
  files = await makeSampleFiles();
});

describe("the sample case's files", () => {
  it.each([
    {
      code: "CAL-0101",
      words: [
        "COMPLAINT",
        "Calder Freight Co.",
        "Count I — Breach of Contract",
        "Invoice 88-1203",
      ],
    },
    {
      code: "CAL-0102",
      words: ["ANSWER AND AFFIRMATIVE DEFENSES", "Prior material breach"],
    },
    {
      code: "CAL-0103",
      words: ["MASTER FREIGHT SERVICES AGREEMENT", "60 loads a month"],
    },
    { code: "CAL-0201", words: ["BILL OF LADING No. 4471", "2 °C to 4 °C"] },
    { code: "CAL-0202", words: ["DELIVERY EXCEPTION REPORT", "Priya Raman"] },
    {
      code: "CAL-0206",
      words: ["MINUTES OF THE BOARD OF DIRECTORS", "Brightline Carriers"],
    },
    { code: "CAL-0208", words: ["NOTICE OF TERMINATION", "Dana Hollis"] },
    { code: "CAL-0209", words: ["INSURANCE CLAIM FILE", "claim denied"] },
  ])(
    "$code is a PDF whose text says what its title promises",
    async ({ code, words }) => {
      const { text } = await pdfText(fileOf(code).bytes);
      for (const word of words) expect(text).toContain(word);
    },
  );

  it("breaks a long document onto numbered pages that keep every paragraph", async () => {
    const complaint = fileOf("CAL-0101");
    expect(complaint.pages).toBeGreaterThan(1);
    const { text, right } = await pdfText(complaint.bytes);
    expect(right).toBeLessThanOrEqual(612 - 72); // wrapped inside the right margin
    expect(text).toContain(`Page ${complaint.pages} of ${complaint.pages}`);
    for (let n = 1; n <= 16; n++)
      expect(text).toMatch(new RegExp(`(^| )${n}\\. [A-Z]`));
  });

  it("makes the Word document, the email, the log and the photograph", () => {
    const docx = fileOf("CAL-0104");
    expect(docx.bytes.subarray(0, 2).toString()).toBe("PK");
    expect(unzipEntry(docx.bytes, "word/document.xml")).toContain(
      "Early termination fee",
    );
    expect(fileOf("CAL-0203").bytes.toString()).toContain(
      "Subject: Late loads this week",
    );
    expect(fileOf("CAL-0204").bytes.toString().trim().split("\n")).toHaveLength(
      32,
    );
    expect(fileOf("CAL-0205").bytes.subarray(1, 4).toString()).toBe("PNG");
    // No file is made up for a spreadsheet or a recording.
    expect(files.map((f) => f.evidenceId)).not.toContain("cal-0207");
    expect(files.map((f) => f.evidenceId)).not.toContain("cal-0210");
  });
});

describe("installing the files", () => {
  let root: string;
  beforeEach(async () => {
    root = await mkdtemp(join(tmpdir(), "sample-folder-"));
  });
  afterEach(() => rm(root, { recursive: true, force: true }));

  it("keeps the service's files for the service and the case folder's in the folder, fingerprints registered", async () => {
    const state = newServiceState();
    installSampleFiles(state, files);
    await writeFile(join(root, "notes.txt"), "mine");
    await writeCaseFolder(root, files);

    const complaint = findSampleRow("cal-0101")!;
    expect(state.files.get("cal-0101")?.bytes).toEqual(
      fileOf("CAL-0101").bytes,
    );
    expect(complaint.sha256).toBe(
      createHash("sha256").update(fileOf("CAL-0101").bytes).digest("hex"),
    );

    const agreement = findSampleRow("cal-0103")!;
    expect(state.files.has("cal-0103")).toBe(false);
    const onDisk = await readFile(
      join(root, "Evidence", "Master services agreement.pdf"),
    );
    const sha = createHash("sha256").update(onDisk).digest("hex");
    expect(agreement.sha256).toBe(sha);
    expect(agreement.byteSize).toBe(onDisk.length);
    expect(sampleState().case.drive.get("cal-0103")?.sha256).toBe(sha);
    expect(await readFile(join(root, "notes.txt"), "utf8")).toBe("mine");
  });
});

/** One entry of a ZIP file, read through its central directory. */
function unzipEntry(zip: Buffer, name: string): string {
  const end = zip.lastIndexOf(Buffer.from([0x50, 0x4b, 0x05, 0x06]));
  let at = zip.readUInt32LE(end + 16);
  for (let i = 0; i < zip.readUInt16LE(end + 10); i++) {
    const method = zip.readUInt16LE(at + 10);
    const size = zip.readUInt32LE(at + 20);
    const nameLength = zip.readUInt16LE(at + 28);
    const extra = zip.readUInt16LE(at + 30) + zip.readUInt16LE(at + 32);
    const local = zip.readUInt32LE(at + 42);
    if (zip.subarray(at + 46, at + 46 + nameLength).toString() === name) {
      const start =
        local +
        30 +
        zip.readUInt16LE(local + 26) +
        zip.readUInt16LE(local + 28);
      const body = zip.subarray(start, start + size);
      return (method === 8 ? inflateRawSync(body) : body).toString();
    }
    at += 46 + nameLength + extra;
  }
  throw new Error(`no ${name} in the file`);
}
