import { useMutation, useQueryClient } from "@tanstack/react-query";
import { Check, X } from "lucide-react";
import { useEffect, useId, useRef, useState } from "react";
import { createPortal } from "react-dom";
import { backend } from "../../shared/contract/backend";
import { inShell } from "../../shared/contract/bridge";
import { invalidateEvidence } from "../../shared/contract/evidence";
import type { ReadingPicks } from "../../shared/contract/records";
import { sampleComplaint } from "../../shared/sample/complaint";
import { pushLayer } from "../../shared/kit/layers";
import { readsAsPleading } from "../../shared/frame/areas";
import { errorText } from "../../shared/frame/toasts";
import { runWithToast } from "../../shared/frame/undo";
import { partsToProposal, type Proposal } from "./parts";
import { pleadedDate } from "./names";
import { fileNameOf, pickPleadingFile } from "./pickPleading";
import { applyReadingMutation, streamReading, uploadPleading } from "./reading";
import { ReadingReview } from "./ReadingReview";
import { sampleReviewResult } from "./sampleReview";
import { ReadingView } from "./ReadingView";
import { useReadingPlayback } from "./useReadingPlayback";
import "./readin.css";

export interface ReadInRow {
  id: string;
  code: string;
  title: string;
  mimeType?: string | null;
  dateCreated?: string | null;
}

interface ReadInDialogProps {
  matterId: string;
  initial: { evidenceId: string; title: string } | null;
  rows: readonly ReadInRow[];
  canUpload: boolean;
  onClose: () => void;
}

/** Rows a pleading can be read from, matching the filter on "<code> <title>". */
export function pleadingRows(
  rows: readonly ReadInRow[],
  filter: string,
): ReadInRow[] {
  const q = filter.trim().toLowerCase();
  return rows.filter(
    (r) =>
      readsAsPleading(r.mimeType) &&
      `${r.code} ${r.title}`.toLowerCase().includes(q),
  );
}

/** The sample reading plays without its saving stage; its result proposes what the findings say. */
function sampleRecording() {
  const events = sampleComplaint.events.filter((e) => e.event !== "stage");
  const result = sampleReviewResult("sample");
  return {
    events,
    transform: (event: string, data: unknown) =>
      event === "done" ? result : data,
  };
}

interface ReviewPayload {
  ingestionId?: unknown;
  proposal?: Proposal;
  referenced?: unknown;
}

type Step = "choose" | "reading" | "review";

/** Reads a pleading of the case and lets the user pick what of it to add. */
export function ReadInDialog({
  matterId,
  initial,
  rows,
  canUpload,
  onClose,
}: ReadInDialogProps) {
  const playback = useReadingPlayback();
  const queryClient = useQueryClient();
  const [step, setStep] = useState<Step>(initial ? "reading" : "choose");
  const [title, setTitle] = useState(initial?.title ?? "");
  const applyPicks = useMutation(applyReadingMutation(queryClient, matterId));
  const applying = applyPicks.isPending;
  const [filter, setFilter] = useState("");
  const [highlight, setHighlight] = useState(0);
  const titleId = useId();
  const started = useRef(false);
  const sample = !backend().can("readPleading");
  const close = useRef(onClose);
  close.current = onClose;
  const busy = useRef(applying);
  busy.current = applying;

  const start = async (source: { evidenceId: string } | { file: string }) => {
    setStep("reading");
    playback.reset();
    if (sample) {
      const { events, transform } = sampleRecording();
      playback.play(events, transform);
      return;
    }
    let evidenceId: string;
    if ("file" in source) {
      playback.status("Saving the pleading");
      try {
        const saved = await uploadPleading(
          matterId,
          source.file,
          (sent, total) => {
            const percent = total > 0 ? Math.round((sent / total) * 100) : 0;
            playback.status(`Saving the pleading · ${percent}%`);
          },
        );
        evidenceId = saved.id;
        setTitle(saved.code);
        void invalidateEvidence(queryClient, matterId);
      } catch (failure) {
        playback.fail(errorText(failure, "The pleading couldn’t be saved."));
        return;
      }
    } else {
      evidenceId = source.evidenceId;
    }
    playback.status("Reading the pleading");
    await streamReading(matterId, evidenceId, "review", playback.push);
    playback.ended();
  };

  useEffect(() => {
    if (initial && !started.current) {
      started.current = true;
      void start({ evidenceId: initial.evidenceId });
    }
    // eslint-disable-next-line react-hooks/exhaustive-deps -- the initial row is read once, when the dialog opens
  }, []);

  useEffect(
    () =>
      pushLayer({
        onKey(event) {
          if (event.key !== "Escape" || busy.current) return false;
          close.current();
          return true;
        },
      }),
    [],
  );

  const reviewReady = step === "reading" && playback.done && playback.drained;
  useEffect(() => {
    if (!reviewReady) return;
    const timer = setTimeout(() => setStep("review"), 700);
    return () => clearTimeout(timer);
  }, [reviewReady]);

  const matches = pleadingRows(rows, filter);
  const pick = (row: ReadInRow | undefined) => {
    if (!row) return;
    setTitle(`${row.code} · ${row.title}`);
    void start({ evidenceId: row.id });
  };
  const chooseFile = async () => {
    const file = await pickPleadingFile();
    if (file === null) return;
    setTitle(fileNameOf(file));
    void start({ file });
  };

  const payload = playback.payload as ReviewPayload | null;
  const proposal = payload?.proposal ?? partsToProposal(playback.parts);
  const referenced = Array.isArray(payload?.referenced)
    ? payload.referenced.length
    : 0;
  const apply = async (picks: ReadingPicks, count: number) => {
    if (!payload) return;
    const message = `Added ${count} ${count === 1 ? "item" : "items"} from ${title || "the pleading"}`;
    const ok = await runWithToast(message, () =>
      applyPicks.mutateAsync({
        ingestionId: String(payload.ingestionId ?? ""),
        picks,
      }),
    );
    if (ok) onClose();
  };

  return createPortal(
    <div
      className="scrim sheet"
      onMouseDown={(event) => {
        if (
          event.target === event.currentTarget &&
          step === "choose" &&
          !applying
        )
          onClose();
      }}
    >
      <div
        className="dialog readin-sheet"
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
      >
        <div className="dialog-head">
          <h2 id={titleId}>Read In a Pleading{title ? ` — ${title}` : ""}</h2>
          <button
            type="button"
            className="icon-btn"
            aria-label="Close"
            disabled={applying}
            onClick={onClose}
          >
            <X />
          </button>
        </div>
        <div className="dialog-body">
          {step === "choose" ? (
            <div className="readin-choose">
              <div className="field">
                <input
                  autoFocus
                  aria-label="Filter PDF and Word documents"
                  placeholder="Filter PDF and Word documents"
                  value={filter}
                  onChange={(e) => {
                    setFilter(e.target.value);
                    setHighlight(0);
                  }}
                  onKeyDown={(e) => {
                    if (e.key === "ArrowDown")
                      setHighlight((h) =>
                        Math.min(h + 1, Math.max(0, matches.length - 1)),
                      );
                    else if (e.key === "ArrowUp")
                      setHighlight((h) => Math.max(h - 1, 0));
                    else if (e.key === "Enter") pick(matches[highlight]);
                    else return;
                    e.preventDefault();
                  }}
                />
              </div>
              {matches.length === 0 ? (
                <div className="empty">No PDF or Word documents</div>
              ) : (
                <div
                  className="readin-rows"
                  role="listbox"
                  aria-label="Documents"
                >
                  {matches.map((row, i) => (
                    <div
                      key={row.id}
                      role="option"
                      aria-selected={i === highlight}
                      className={
                        i === highlight ? "readin-row on" : "readin-row"
                      }
                      onMouseMove={() => setHighlight(i)}
                      onClick={() => pick(row)}
                    >
                      <Check
                        aria-hidden="true"
                        style={{
                          visibility: i === highlight ? "visible" : "hidden",
                        }}
                      />
                      <span className="mono">{row.code}</span>
                      <span className="readin-title">{row.title}</span>
                      <span className="muted">
                        {row.dateCreated
                          ? pleadedDate(row.dateCreated.slice(0, 10), "—")
                          : "—"}
                      </span>
                    </div>
                  ))}
                </div>
              )}
            </div>
          ) : step === "reading" ? (
            <ReadingView
              playback={playback}
              fields={sample ? sampleComplaint.fields : null}
              title={sample ? sampleComplaint.title : title}
            />
          ) : (
            <ReadingReview
              proposal={proposal}
              paragraphs={playback.view.paragraphs.length}
              referenced={referenced}
              applying={applying}
              onCancel={onClose}
              onApply={(picks, count) => void apply(picks, count)}
            />
          )}
        </div>
        {step === "review" ? null : (
          <div className="dialog-foot">
            {step === "choose" && canUpload && inShell && !sample ? (
              <button
                type="button"
                className="btn secondary"
                onClick={() => void chooseFile()}
              >
                Choose File…
              </button>
            ) : null}
            {step === "reading" && sample ? (
              <span className="pill slate">Sample</span>
            ) : null}
            <span style={{ flex: 1 }} />
            <button type="button" className="btn quiet" onClick={onClose}>
              Cancel
            </button>
            {step === "reading" ? (
              <button type="button" className="btn" disabled>
                Review
              </button>
            ) : null}
          </div>
        )}
      </div>
    </div>,
    document.body,
  );
}
