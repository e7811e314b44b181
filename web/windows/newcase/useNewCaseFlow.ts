// The new-case window's flow: the firm it opens for, the calls each step makes and the
// playback of the reading, over the window's reducer.
import { useQuery } from "@tanstack/react-query";
import { useEffect, useReducer, useState } from "react";
import { backend } from "../../shared/contract/backend";
import { inShell } from "../../shared/contract/bridge";
import { firmsQuery } from "../../shared/contract/firms";
import type { Firm, Matter } from "../../shared/contract/records";
import { sampleComplaint } from "../../shared/sample/complaint";
import { errorText } from "../../shared/frame/toasts";
import { openCaseWindow } from "../../shared/frame/windows";
import { streamReading, uploadPleading } from "../../features/readin/reading";
import { useReadingPlayback } from "../../features/readin/useReadingPlayback";
import { initialNewCase, newCaseReducer } from "./flow";
import { createMatter, pleadingFields } from "./newCase";
import { closeThisWindow, useNewCaseChrome } from "./useNewCaseChrome";
import { usePleadingIntake } from "./usePleadingIntake";

export type NewCaseFlow = ReturnType<typeof useNewCaseFlow>;

export function useNewCaseFlow() {
  const firms = useQuery(firmsQuery());
  const openable = (firms.data ?? []).filter((f) => f.canOpenCases);
  const [firmId, setFirmId] = useState<string | null>(null);
  const firm: Firm | undefined =
    openable.find((f) => f.id === firmId) ?? openable[0];
  const [state, dispatch] = useReducer(
    newCaseReducer,
    undefined,
    initialNewCase,
  );
  const { step, sample, file, fields, side, created } = state;
  const playback = useReadingPlayback();
  const live = backend().can("session");

  useNewCaseChrome();
  const { dragging, chooseFile, trySample } = usePleadingIntake(
    firm,
    step,
    dispatch,
  );

  const startOver = () => {
    playback.reset();
    dispatch({ type: "startedOver" });
  };

  const playSample = () => {
    playback.reset();
    dispatch({ type: "stepped", step: "reading" });
    playback.play(sampleComplaint.events);
  };

  const readThePleading = async () => {
    if (!side || !firm) return;
    if (sample) return playSample();
    playback.reset();
    if (!file) return;
    dispatch({ type: "creating" });
    let matter: Matter;
    try {
      matter = await createMatter(firm.id, {
        from: "pleading",
        ...pleadingFields(fields),
        side,
      });
    } catch (failure) {
      const problem = errorText(failure, "The case couldn’t be opened.");
      dispatch({ type: "createFailed", problem });
      return;
    }
    dispatch({ type: "created", matter });
    playback.status("Saving the pleading");
    let evidenceId: string;
    try {
      const saved = await uploadPleading(matter.id, file, (sent, total) => {
        playback.status(
          `Saving the pleading · ${total > 0 ? Math.round((sent / total) * 100) : 0}%`,
        );
      });
      evidenceId = saved.id;
    } catch (failure) {
      playback.fail(errorText(failure, "The pleading couldn’t be saved."));
      return;
    }
    playback.status("Reading the pleading");
    await streamReading(matter.id, evidenceId, "apply", playback.push);
    playback.ended();
  };

  const revealReady = step === "reading" && playback.done && playback.drained;
  useEffect(() => {
    if (!revealReady) return;
    const timer = setTimeout(
      () => dispatch({ type: "stepped", step: "reveal" }),
      900,
    );
    return () => clearTimeout(timer);
  }, [revealReady]);

  /** Opens the case; answers the failure's text, or null once it opened. */
  const openCreatedCase = async (given?: Matter): Promise<string | null> => {
    if (!firm) return null;
    dispatch({ type: "opening" });
    if (sample && live && !given) {
      if (inShell) closeThisWindow();
      dispatch({ type: "openSettled" });
      return null;
    }
    try {
      const matter =
        given ??
        created ??
        (await createMatter(firm.id, {
          from: "pleading",
          ...pleadingFields(fields),
          side: side ?? "PLAINTIFF",
        }));
      await openCaseWindow(matter);
      if (inShell) closeThisWindow();
      return null;
    } catch (failure) {
      const text = errorText(failure, "The case couldn’t be opened.");
      dispatch({ type: "openFailed", problem: text });
      return text;
    }
  };

  return {
    firms,
    openable,
    firm,
    setFirmId,
    state,
    dispatch,
    playback,
    live,
    dragging,
    chooseFile,
    trySample,
    startOver,
    playSample,
    readThePleading,
    openCreatedCase,
  };
}
