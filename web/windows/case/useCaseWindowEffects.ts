// What the case window's state sets outside the page: the remembered case, the title, the dock
// badge and read-in, and the read-in requests it takes.
import { useEffect, useRef, type Dispatch } from "react";
import type { MatterDetail } from "../../shared/contract/records";
import { readInAvailable, readInRequest } from "../../shared/frame/areas";
import { setDockBadge } from "../../shared/frame/notify";
import { rememberOpenedCase } from "../../shared/frame/prefs";
import { useStore } from "../../shared/frame/store";
import { setWindowTitle } from "../../shared/frame/windowSelf";
import type { CaseWindowEvent } from "./caseState";
import { windowTitle, type CaseTab } from "./tabs";

export function useCaseWindowEffects({
  matterId,
  detail,
  active,
  can,
  readInOk,
  dispatch,
}: {
  matterId: string;
  detail: MatterDetail | undefined;
  active: CaseTab | undefined;
  can: (capability: string) => boolean;
  readInOk: boolean;
  dispatch: Dispatch<CaseWindowEvent>;
}) {
  useEffect(() => rememberOpenedCase(matterId), [matterId]);

  useEffect(() => {
    if (detail) setWindowTitle(windowTitle(detail.name, active));
  }, [detail?.name, active?.key, active?.title]); // eslint-disable-line react-hooks/exhaustive-deps

  const reviewBadge = detail?.badges.review ?? 0;
  useEffect(() => {
    if (detail) void setDockBadge(can("ai.query") ? reviewBadge : 0);
  }, [detail !== undefined, reviewBadge, can]); // eslint-disable-line react-hooks/exhaustive-deps

  useEffect(() => readInAvailable.set(readInOk), [readInOk]);

  // Read-in requests are consumed at once; the dialog opens only when reading in is allowed.
  const request = useStore(readInRequest);
  const readInNow = useRef(readInOk);
  readInNow.current = readInOk;
  useEffect(() => {
    if (request === null) return;
    readInRequest.set(null);
    if (readInNow.current)
      dispatch({
        type: "readInSet",
        readIn: { doc: request === "choose" ? null : request },
      });
  }, [request, dispatch]);
}
