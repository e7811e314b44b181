import { Sparkles, X } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import {
  askAssistant,
  getAgentJob,
  startAgent,
  type AgentJob,
} from "../../shared/contract/assistant";
import type { AreaContext, AskAiFocus } from "../../shared/frame/areas";
import { notifySystem } from "../../shared/frame/notify";
import { errorText, showToast } from "../../shared/frame/toasts";
import "./askAi.css";

export const JOB_POLL_MS = 3_000;

/** The agents the panel can run over the case. */
export const agents = [
  { key: "facts", label: "Fact finder" },
  { key: "contradictions", label: "Contradiction finder" },
] as const;

interface Exchange {
  n: number;
  question: string;
  about: string | null;
  answer: string;
  state: "asking" | "done" | "failed";
}

interface RunningJob {
  id: string;
  label: string;
}

interface Props {
  ctx: AreaContext;
  focus: AskAiFocus | null;
  pending: string | null;
  onPendingUsed: () => void;
  onClose: () => void;
}

/** The case window's Ask AI side panel. */
export function AskAiPanel({
  ctx,
  focus,
  pending,
  onPendingUsed,
  onClose,
}: Props) {
  const [exchanges, setExchanges] = useState<Exchange[]>([]);
  const [draft, setDraft] = useState("");
  const [jobs, setJobs] = useState<RunningJob[]>([]);
  const counter = useRef(0);
  const latest = useRef({ ctx, focus });
  latest.current = { ctx, focus };

  const change = (n: number, update: (e: Exchange) => Exchange) =>
    setExchanges((list) => list.map((e) => (e.n === n ? update(e) : e)));

  const ask = (question: string, about: AskAiFocus | null) => {
    const text = question.trim();
    if (!text) return;
    const n = ++counter.current;
    setExchanges((list) => [
      ...list,
      {
        n,
        question: text,
        about: about?.label ?? null,
        answer: "",
        state: "asking",
      },
    ]);
    askAssistant(latest.current.ctx.matterId, text, about, (piece) =>
      change(n, (e) => ({ ...e, answer: e.answer + piece })),
    )
      .then(() => change(n, (e) => ({ ...e, state: "done" })))
      .catch((failure: unknown) =>
        change(n, (e) => ({
          ...e,
          state: "failed",
          answer: errorText(failure, "The answer didn’t arrive."),
        })),
      );
  };

  useEffect(() => {
    if (pending === null) return;
    onPendingUsed();
    ask(pending, focus);
    // eslint-disable-next-line react-hooks/exhaustive-deps -- a pending question is asked once, when it arrives
  }, [pending]);

  useEffect(() => {
    if (jobs.length === 0) return;
    const timer = setInterval(() => {
      for (const job of jobs) {
        getAgentJob(latest.current.ctx.matterId, job.id)
          .then((state: AgentJob) => {
            if (state.status !== "DONE" && state.status !== "FAILED") return;
            setJobs((list) => list.filter((j) => j.id !== job.id));
            if (state.status === "FAILED") {
              showToast(`${job.label} couldn’t finish.`, { tone: "error" });
              return;
            }
            const found = state.found ?? 0;
            showToast(`${job.label} finished · ${found} for review`, {
              action: {
                label: "Review",
                run: () => latest.current.ctx.openArea("review"),
              },
            });
            void notifySystem(
              `${job.label} finished`,
              `${found} suggestions are waiting for review`,
              "ai",
            );
          })
          .catch(() => {
            // the next look tries again
          });
      }
    }, JOB_POLL_MS);
    return () => clearInterval(timer);
  }, [jobs]);

  const run = (agent: (typeof agents)[number]) => {
    startAgent(ctx.matterId, agent.key, focus)
      .then((job) => {
        setJobs((list) => [...list, { id: job.id, label: agent.label }]);
        showToast(`${agent.label} started`);
      })
      .catch((failure: unknown) =>
        showToast(errorText(failure, `${agent.label} couldn’t start.`), {
          tone: "error",
        }),
      );
  };

  return (
    <aside className="ai-panel" aria-label="Ask AI">
      <div className="ai-head">
        <Sparkles aria-hidden="true" />
        <span className="ai-title">Ask AI</span>
        <span className="gap" />
        <button
          type="button"
          className="icon-btn"
          aria-label="Close Ask AI"
          onClick={onClose}
        >
          <X />
        </button>
      </div>
      {focus && <div className="ai-focus">About {focus.label}</div>}
      <div className="ai-log selectable">
        {exchanges.length === 0 && (
          <p className="muted">
            Ask about this case’s evidence, people, facts and counts.
          </p>
        )}
        {exchanges.map((e) => (
          <div key={e.n} className="ai-exchange">
            <div className="ai-question">{e.question}</div>
            {e.about && <div className="muted">About {e.about}</div>}
            <div
              className={e.state === "failed" ? "ai-answer error" : "ai-answer"}
            >
              {e.answer || (e.state === "asking" ? "…" : "")}
            </div>
          </div>
        ))}
      </div>
      {ctx.can("ai.run") && (
        <div className="ai-agents">
          {agents.map((agent) => (
            <button
              key={agent.key}
              type="button"
              className="btn secondary"
              disabled={jobs.some((j) => j.label === agent.label)}
              onClick={() => run(agent)}
            >
              Run {agent.label}
            </button>
          ))}
        </div>
      )}
      <form
        className="ai-ask"
        onSubmit={(event) => {
          event.preventDefault();
          ask(draft, focus);
          setDraft("");
        }}
      >
        <textarea
          className="field"
          rows={3}
          value={draft}
          placeholder="Ask a question"
          aria-label="Question"
          onChange={(event) => setDraft(event.target.value)}
        />
        <button
          type="submit"
          className="btn"
          disabled={draft.trim() === "" || !ctx.can("ai.query")}
        >
          Ask
        </button>
      </form>
    </aside>
  );
}
