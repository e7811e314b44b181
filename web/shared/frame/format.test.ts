import { describe, expect, it } from "vitest";
import {
  formatAgo,
  formatBytes,
  formatCount,
  formatDate,
  formatDay,
  initials,
} from "./format";

describe("formatBytes", () => {
  it.each([
    { n: 0, want: "0 B" },
    { n: 1023, want: "1023 B" },
    { n: 1024, want: "1 KB" },
    { n: 1536, want: "2 KB" },
    { n: 1_572_864, want: "1.5 MB" },
    { n: 5 * 1024 ** 3, want: "5.0 GB" },
  ])("shows $n bytes as $want", ({ n, want }) => {
    expect(formatBytes(n)).toBe(want);
  });
});

describe("formatCount", () => {
  it.each([
    { n: 999, want: "999" },
    { n: 1000, want: "1K" },
    { n: 12_345, want: "12K" },
    { n: 1_250_000, want: "1.3M" },
    { n: 4_000_000, want: "4.0M" },
  ])("shows $n as $want", ({ n, want }) => {
    expect(formatCount(n)).toBe(want);
  });
});

describe("formatAgo", () => {
  const now = Date.parse("2026-12-16T12:00:00Z");
  it.each([
    { secondsBefore: -30, want: "0 s ago" },
    { secondsBefore: 59, want: "59 s ago" },
    { secondsBefore: 60, want: "1 min ago" },
    { secondsBefore: 89, want: "1 min ago" },
    { secondsBefore: 90, want: "2 min ago" },
    { secondsBefore: 3600, want: "1 h ago" },
    { secondsBefore: 3 * 3600 + 1799, want: "3 h ago" },
  ])(
    "shows a time $secondsBefore s before now as $want",
    ({ secondsBefore, want }) => {
      expect(formatAgo(now - secondsBefore * 1000, now)).toBe(want);
    },
  );
});

describe("dates and names", () => {
  it("writes none as a dash", () => {
    expect(formatDate(null)).toBe("—");
    expect(formatDate("not a date")).toBe("—");
    expect(formatDay(undefined)).toBe("—");
  });

  it("takes the calendar day of a date in UTC", () => {
    // Late in the evening west of Greenwich it is already the next day in UTC.
    expect(formatDate("2024-03-11T23:30:00-05:00")).toContain("12");
    expect(formatDay("2024-03-11T23:30:00Z")).toBe("2024-03-11");
  });

  it.each([
    { name: "Avery Quinn", want: "AQ" },
    { name: "  lena   marsh  ellis ", want: "LM" },
    { name: "Sol", want: "S" },
  ])("initials of $name are $want", ({ name, want }) => {
    expect(initials(name)).toBe(want);
  });
});
