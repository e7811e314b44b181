// Wording of evidence rows.

const kinds: [test: (mime: string) => boolean, label: string][] = [
  [(m) => m === "application/pdf", "PDF"],
  [(m) => m.includes("wordprocessingml") || m === "application/msword", "Word"],
  [
    (m) =>
      m.includes("spreadsheetml") ||
      m === "text/csv" ||
      m === "application/vnd.ms-excel",
    "Spreadsheet",
  ],
  [(m) => m === "message/rfc822", "Email"],
  [(m) => m.startsWith("image/"), "Image"],
  [(m) => m.startsWith("audio/"), "Audio"],
  [(m) => m.startsWith("video/"), "Video"],
  [(m) => m.startsWith("text/"), "Text"],
];

/** A short name for a media type; "File" for one we do not name, "—" for none. */
export function fileKind(mime: string | null | undefined): string {
  if (!mime) return "—";
  return kinds.find(([test]) => test(mime))?.[1] ?? "File";
}

/** Where an evidence item is kept. */
export const locationLabel = (location: "ZARDEN" | "FIRM_DRIVE"): string =>
  location === "FIRM_DRIVE" ? "Firm drive" : "Brivel OZT";

/** An evidence item's one title, wherever it is opened: "<code> · <title>". */
export const evidenceTitle = (row: { code: string; title: string }): string =>
  `${row.code} · ${row.title}`;
