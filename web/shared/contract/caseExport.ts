// The export of a whole case: the service lists the parts (a file name and the API path that
// answers the file); the sample backend builds the same parts from the sample case (sample/export).
import { queryOptions } from "@tanstack/react-query";
import type { z } from "zod";
import { lazySchema } from "./lazySchema";
import { apiGet, matterPath } from "./api";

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
