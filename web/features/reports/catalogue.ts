// The reports this program builds from the records it reads.

export interface ReportEntry {
  key: string;
  title: string;
  description: string;
  /** The capability the report's records need, besides "report.read". */
  needs?: string;
}

export const reportCatalogue: readonly ReportEntry[] = [
  {
    key: "evidence-index",
    title: "Evidence index",
    description:
      "Every evidence item with its code, title, kind, date and where it is kept.",
  },
  {
    key: "counts",
    title: "Counts",
    description: "The counts of the case, in order.",
  },
  {
    key: "time",
    title: "Time on this case",
    description: "Every time entry recorded on the case.",
    needs: "time.record",
  },
];

export const findReport = (key: string): ReportEntry | undefined =>
  reportCatalogue.find((r) => r.key === key);

/** The reports this user may open on this case. */
export function availableReports(
  can: (capability: string) => boolean,
): ReportEntry[] {
  if (!can("report.read")) return [];
  return reportCatalogue.filter((r) => !r.needs || can(r.needs));
}
