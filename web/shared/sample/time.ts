// The sample's time recording: the sample case's entries and the sample user's running timer.
import type { RunningTimer, TimeEntry } from "../contract/time";
import { SAMPLE_CASE_ID } from "./case";
import { sampleMatter } from "./index";

// The sample user started a timer on the sample case 25 minutes before the sample loaded,
// which it does with the page's first request.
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
