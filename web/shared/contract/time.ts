// Time recording: the case's time entries, the user's running timer and the activity ping.
import { queryOptions } from "@tanstack/react-query";
import type { z } from "zod";
import { lazySchema } from "./lazySchema";
import { apiGet, apiSend, matterPath } from "./api";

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
