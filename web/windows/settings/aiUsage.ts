// The AI pane's arithmetic: the share of the allowance used, its colour and the period shown.

/** Used ÷ allowance, at most 1; 0 without an allowance or before the usage has loaded. */
export function usageShare(
  usage: { usedFromAllowance: number; allowance: number } | undefined,
): number {
  if (!usage || usage.allowance <= 0) return 0;
  return Math.min(1, usage.usedFromAllowance / usage.allowance);
}

export type BarTone = "red" | "amber" | "green";

export const barTone = (share: number): BarTone =>
  share > 0.9 ? "red" : share > 0.7 ? "amber" : "green";

const DAY_MS = 86_400_000;

/** The last day of a period whose end is exclusive. */
export function lastDayOf(periodEnd: string): Date {
  return new Date(new Date(periodEnd).getTime() - DAY_MS);
}

/** Each person's share of everyone's tokens; a total of 0 counts as 1 so nobody divides by it. */
export function personShare(tokens: number, total: number): number {
  return tokens / (total === 0 ? 1 : total);
}
