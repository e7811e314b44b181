// Time recording: the case's time entries, the user's running timer and the activity ping.
import { queryOptions } from "@tanstack/react-query";
import type { z } from "zod";
import { lazySchema } from "./lazySchema";
import { apiGet, apiSend, matterPath } from "./api";
import { sampleMatter } from "./sample";
import { SAMPLE_CASE_ID } from "./sample/case";

const maybe = <T extends z.ZodType>(schema: T) => schema.nullable().optional();

export const TimeEntrySchema = lazySchema((z) =>
  z.looseObject({
    id: z.string(),
    date: z.string(), // "YYYY-MM-DD"
    minutes: z.number(),
    narrative: z.string(),
    userName: z.string(),
    billable: maybe(z.boolean()),
    status: maybe(z.string()),
  }),
);
export type TimeEntry = z.infer<typeof TimeEntrySchema>;

export const TimeEntryListSchema = lazySchema((z) =>
  z.looseObject({
    items: z.array(TimeEntrySchema),
  }),
);

export const RunningTimerSchema = lazySchema((z) =>
  z.looseObject({
    matterId: z.string(),
    startedAt: z.string(),
    narrative: maybe(z.string()),
  }),
);
export type RunningTimer = z.infer<typeof RunningTimerSchema>;

const TimerAnswerSchema = lazySchema((z) =>
  z.looseObject({
    timer: RunningTimerSchema.nullable(),
  }),
);

// The sample user started a timer on the sample case shortly before this page opened.
const sampleTimerStart = new Date(Date.now() - 25 * 60_000).toISOString();

const sampleEntries: TimeEntry[] = [
  {
    id: "te-1",
    date: "2024-05-02",
    minutes: 90,
    narrative: "Review of master freight services agreement and rate schedules",
    userName: "Avery Quinn",
    billable: true,
    status: "APPROVED",
  },
  {
    id: "te-2",
    date: "2024-05-03",
    minutes: 42,
    narrative: "Call with Jonah Calder re late loads and termination notice",
    userName: "Avery Quinn",
    billable: true,
    status: "APPROVED",
  },
  {
    id: "te-3",
    date: "2024-05-06",
    minutes: 120,
    narrative: "Draft answer to affirmative defenses",
    userName: "Rafe Okonkwo",
    billable: true,
    status: "SUBMITTED",
  },
  {
    id: "te-4",
    date: "2024-05-07",
    minutes: 18,
    narrative: "Index delivery exception report and photographs",
    userName: "Lena Marsh",
    billable: false,
    status: "DRAFT",
  },
];

/** The sample case's time entries (other sample cases have none); null for a case it does not know. */
export const sampleTimeEntries = (
  matterId: string,
): { items: TimeEntry[] } | null =>
  sampleMatter(matterId)
    ? { items: matterId === SAMPLE_CASE_ID ? sampleEntries : [] }
    : null;

/** The sample user's running timer, on the sample case. */
export const sampleRunningTimer = (): { timer: RunningTimer } => ({
  timer: {
    matterId: SAMPLE_CASE_ID,
    startedAt: sampleTimerStart,
    narrative: "Review of bill of lading 4471",
  },
});

/** The case's time entries. */
export function getTimeEntries(
  matterId: string,
): Promise<{ items: TimeEntry[] }> {
  return apiGet(matterPath(matterId, "/time/entries"), TimeEntryListSchema);
}

/** The user's running timer on any case, or null. */
export async function getRunningTimer(): Promise<RunningTimer | null> {
  const answer = await apiGet("/api/v1/time/timer", TimerAnswerSchema);
  return answer.timer;
}

/** The case's time entries, as the time area, its entries and the time report read them. */
export const timeEntriesQuery = (matterId: string) =>
  queryOptions({
    queryKey: ["time", "entries", matterId] as const,
    queryFn: () => getTimeEntries(matterId),
  });

/** The user's running timer, wherever it runs. */
export const runningTimerQuery = () =>
  queryOptions({
    queryKey: ["time", "timer"] as const,
    queryFn: getRunningTimer,
  });

/** Tells the service which screen of the case the user works in. */
export function sendActivityPing(
  matterId: string,
  body: { screen: string; zone: string },
): Promise<unknown> {
  return apiSend("POST", matterPath(matterId, "/time/ping"), body);
}
