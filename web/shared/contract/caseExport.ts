// The export of a whole case: the service lists the parts (a file name and the API path that
// answers the file); the sample backend builds the same parts from the sample case.
import { queryOptions } from "@tanstack/react-query";
import type { z } from "zod";
import { lazySchema } from "./lazySchema";
import { apiGet, matterPath } from "./api";
import { sampleEvidence, sampleMatter, sampleState } from "./sample";
import { SAMPLE_CASE_ID } from "./sample/case";

export const ExportPartSchema = lazySchema((z) =>
  z.looseObject({
    key: z.string(),
    fileName: z.string(),
    path: z.string(),
  }),
);
export type ExportPart = z.infer<typeof ExportPartSchema>;

const ExportManifestSchema = lazySchema((z) =>
  z.looseObject({
    parts: z.array(ExportPartSchema),
  }),
);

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

/** The parts of the case export, in the order they are written. */
export async function getExportParts(matterId: string): Promise<ExportPart[]> {
  const manifest = await apiGet(
    matterPath(matterId, "/export"),
    ExportManifestSchema,
  );
  return manifest.parts;
}

export const exportPartsQuery = (matterId: string) =>
  queryOptions({
    queryKey: ["export-parts", matterId] as const,
    queryFn: () => getExportParts(matterId),
  });

/** One CSV field: quoted when it holds a comma, a quote or a line break. */
export function csvField(value: unknown): string {
  const text = value === null || value === undefined ? "" : String(value);
  return /[",\r\n]/.test(text) ? `"${text.replace(/"/g, '""')}"` : text;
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
