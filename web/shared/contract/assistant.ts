// The assistant of a case: questions answered as a stream of events, and agent runs that look
// through the case and leave suggestions in the review queue.
import type { z } from "zod";
import { lazySchema } from "./lazySchema";
import { apiGet, apiSend, matterPath } from "./api";
import { backend } from "./backend";
import { invoke, listen } from "./bridge";
import { toAppError } from "./errors";

/** What a question or a run is about ({personId | countId | evidenceId | factId, label}), or null. */
type Focus = object | null;

export const AgentJobSchema = lazySchema((z) =>
  z.looseObject({
    id: z.string(),
    status: z.string(), // "QUEUED", "RUNNING", "DONE", "FAILED"
    found: z.number().nullable().optional(),
  }),
);
export type AgentJob = z.infer<typeof AgentJobSchema>;

export const SAMPLE_NO_ASSISTANT =
  "The sample case has no assistant. Sign in to ask about your own cases.";

let nextStream = 0;

/**
 * Asks a question about the case; `onText` receives the answer's text as it arrives. Resolves
 * when the answer is complete; rejects with an `AppError`.
 */
export async function askAssistant(
  matterId: string,
  question: string,
  focus: Focus,
  onText: (text: string) => void,
): Promise<void> {
  if (!backend().can("assistant")) {
    onText(SAMPLE_NO_ASSISTANT);
    return;
  }
  const id = `ask-${Date.now().toString(36)}-${++nextStream}`;
  let failed: string | null = null;
  const stop = await listen("stream", (payload) => {
    const event = payload as { id?: unknown; event?: unknown; data?: unknown };
    if (event.id !== id) return;
    if (event.event === "error") {
      const data = event.data as { error?: unknown } | null;
      failed =
        typeof data?.error === "string" ? data.error : "The answer broke off.";
    } else if (event.event !== "end") {
      const data = event.data;
      if (typeof data === "string") onText(data);
      else if (data && typeof (data as { text?: unknown }).text === "string")
        onText((data as { text: string }).text);
    }
  });
  try {
    await invoke("api_stream", {
      id,
      path: matterPath(matterId, "/assistant/ask"),
      body: { question, focus },
    });
  } catch (failure) {
    throw toAppError(failure);
  } finally {
    stop();
  }
  if (failed !== null) throw { status: 0, code: "stream", message: failed };
}

/** Starts an agent over the case. */
export function startAgent(
  matterId: string,
  agent: string,
  focus: Focus,
): Promise<AgentJob> {
  return apiSend(
    "POST",
    matterPath(matterId, `/assistant/agents/${encodeURIComponent(agent)}/jobs`),
    { focus },
    AgentJobSchema,
  );
}

/** Where an agent run stands. */
export function getAgentJob(
  matterId: string,
  jobId: string,
): Promise<AgentJob> {
  return apiGet(
    matterPath(matterId, `/assistant/jobs/${encodeURIComponent(jobId)}`),
    AgentJobSchema,
  );
}
