// What the sample case does when a file reaches the service: a dropped file becomes a new row
// kept on the service, and a firm-drive row's original moves to the service.
import { fakeSha256, newSampleRow, titleOfFile } from "./case";
import { appendSampleRow, markSampleRowOnService, sampleState } from ".";

const typeByExtension: Readonly<Record<string, string>> = {
  eml: "EMAIL",
  msg: "EMAIL",
  xlsx: "SPREADSHEET",
  csv: "SPREADSHEET",
  jpg: "PHOTOGRAPH",
  png: "PHOTOGRAPH",
};

const extensionOf = (name: string) => {
  const dot = name.lastIndexOf(".");
  return dot < 0 ? "" : name.slice(dot + 1).toLowerCase();
};

/** Adds the row of a file uploaded to the sample case; answers its code. */
export function sampleUploaded(
  fileName: string,
  custodian: string,
  byteSize: number,
  now: Date,
): { code: string; duplicateOf: null } {
  const ext = extensionOf(fileName);
  const rows = sampleState().case.evidence;
  const row = newSampleRow(
    rows,
    {
      title: titleOfFile(fileName),
      custodian: custodian.trim() === "" ? null : custodian,
      evidenceType: Object.hasOwn(typeByExtension, ext)
        ? typeByExtension[ext]!
        : "OTHER",
      mimeType: ext === "pdf" ? "application/pdf" : "application/octet-stream",
      byteSize,
      location: "ZARDEN",
      path: null,
      sha256: fakeSha256(`${fileName}:${now.getTime()}`),
    },
    now,
  );
  appendSampleRow(row);
  return { code: row.code, duplicateOf: null };
}

/** The original of a firm-drive row now lives on the service; answers the row's code. */
export function sampleOriginalUploaded(evidenceId: string): {
  code: string;
  duplicateOf: null;
} {
  return { code: markSampleRowOnService(evidenceId).code, duplicateOf: null };
}
