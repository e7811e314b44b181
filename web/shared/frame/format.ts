// Display formatters shared by every area. The locale is the user's.

type When = string | number | Date | null | undefined;

function dateOf(value: When): Date | null {
  if (value === null || value === undefined || value === "") return null;
  const date = value instanceof Date ? value : new Date(value);
  return Number.isNaN(date.getTime()) ? null : date;
}

/** Day, short month and year, taken in UTC; "—" for none. */
export function formatDate(iso: When): string {
  const date = dateOf(iso);
  if (!date) return "—";
  return date.toLocaleDateString(undefined, {
    day: "numeric",
    month: "short",
    year: "numeric",
    timeZone: "UTC",
  });
}

/** Day, short month, year, hour and two-digit minute in local time; "—" for none. */
export function formatDateTime(iso: When): string {
  const date = dateOf(iso);
  if (!date) return "—";
  return date.toLocaleString(undefined, {
    day: "numeric",
    month: "short",
    year: "numeric",
    hour: "numeric",
    minute: "2-digit",
  });
}

/** The date part of an ISO text; "—" for none. */
export function formatDay(iso: string | null | undefined): string {
  return iso ? iso.slice(0, 10) : "—";
}

const KB = 1024;

/** B below 1,024; KB without decimals; MB and GB with one decimal. */
export function formatBytes(n: number): string {
  if (n < KB) return `${n} B`;
  if (n < KB ** 2) return `${Math.round(n / KB)} KB`;
  if (n < KB ** 3) return `${(n / KB ** 2).toFixed(1)} MB`;
  return `${(n / KB ** 3).toFixed(1)} GB`;
}

/** 1.3M, 12K, 999. */
export function formatCount(n: number): string {
  if (n >= 1_000_000) return `${(n / 1_000_000).toFixed(1)}M`;
  if (n >= 1_000) return `${Math.round(n / 1_000)}K`;
  return String(n);
}

/** "<s> s ago", "<m> min ago" or "<h> h ago"; a time in the future counts as now. */
export function formatAgo(then: When, now: When): string {
  const a = dateOf(then)?.getTime() ?? 0;
  const b = dateOf(now)?.getTime() ?? 0;
  const seconds = Math.max(0, Math.floor((b - a) / 1000));
  if (seconds < 60) return `${seconds} s ago`;
  const minutes = Math.round(seconds / 60);
  if (minutes < 60) return `${minutes} min ago`;
  return `${Math.round(seconds / 3600)} h ago`;
}

/** The first letters of the first two words, upper case. */
export function initials(name: string): string {
  return name
    .trim()
    .split(/\s+/)
    .slice(0, 2)
    .map((word) => word.charAt(0))
    .join("")
    .toUpperCase();
}
