// The sample's case export: the parts of the manifest and the text of each, built from the
// sample case.
import { matterPath } from "../contract/api";
import { csvField, type ExportPart } from "../contract/caseExport";
import { SAMPLE_CASE_ID } from "./case";
import { sampleEvidence, sampleMatter, sampleState } from "./index";

const samplePartNames: [key: string, fileName: string, file: string][] = [
  ["case", "Case details.json", "case.json"],
  ["evidence", "Evidence index.csv", "evidence.csv"],
  ["counts", "Counts.csv", "counts.csv"],
];

/** The sample case export's parts; null for a case the sample does not know. */
export const sampleExportManifest = (
  matterId: string,
): { parts: ExportPart[] } | null =>
  sampleMatter(matterId)
    ? {
        parts: samplePartNames.map(([key, fileName, file]) => ({
          key,
          fileName,
          path: matterPath(matterId, `/export/${file}`),
        })),
      }
    : null;

/** The sample export part that a file of the manifest names ("counts.csv"), with its type. */
export function sampleExportFile(
  matterId: string,
  file: string,
): { text: string; type: string } | null {
  const part = samplePartNames.find(([, , name]) => name === file);
  const text = part ? sampleExportText(matterId, part[0]) : null;
  if (text === null) return null;
  return {
    text,
    type: file.endsWith(".json")
      ? "application/json"
      : "text/csv; charset=utf-8",
  };
}

const csv = (rows: unknown[][]) =>
  rows.map((r) => r.map(csvField).join(",")).join("\r\n") + "\r\n";

/** The text of one sample export part; null for a part or case the sample does not know. */
export function sampleExportText(matterId: string, key: string): string | null {
  const matter = sampleMatter(matterId);
  if (!matter) return null;
  switch (key) {
    case "case":
      return JSON.stringify(matter, null, 2) + "\n";
    case "evidence": {
      const rows = sampleEvidence(matterId)?.items ?? [];
      return csv([
        ["Code", "Title", "Type", "Created", "Location", "Path"],
        ...rows.map((r) => [
          r.code,
          r.title,
          r.mimeType,
          r.dateCreated,
          r.location,
          r.path,
        ]),
      ]);
    }
    case "counts": {
      const counts =
        matterId === SAMPLE_CASE_ID ? sampleState().case.counts : [];
      return csv([
        ["Number", "Title"],
        ...counts.map((c) => [c.number, c.title]),
      ]);
    }
    default:
      return null;
  }
}
