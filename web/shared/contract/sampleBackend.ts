// Where the request layer finds the sample backend. The sample's routes and data load with the
// first request on the sample, not with the page: the first screens do not wait for them, and a
// page on the live service never runs them. Importing ./sample/routes hands them over at once.
import type { answerSample } from "./sample/routes";

export type SampleAnswer = typeof answerSample;

let answer: SampleAnswer | undefined;
let loading: Promise<SampleAnswer> | undefined;

/** Called by ./sample/routes as it runs; a second call changes nothing. */
export function provideSampleBackend(routes: SampleAnswer): void {
  answer ??= routes;
}

/** The sample's routes if they have run, else undefined. */
export const loadedSampleBackend = (): SampleAnswer | undefined => answer;

/** Fetches and runs the sample's routes once; a failed fetch is tried again by the next call. */
export function loadSampleBackend(): Promise<SampleAnswer> {
  if (answer) return Promise.resolve(answer);
  loading ??= import("./sample/routes").then(
    ({ answerSample }) => answerSample,
    (failure: unknown) => {
      loading = undefined;
      throw failure;
    },
  );
  return loading;
}
