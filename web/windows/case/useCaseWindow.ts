// The case window's flow: the case's queries, the window's state, the effects that follow them
// (title, badge, read-in, activity) and the menu.
import { useQueryClient } from "@tanstack/react-query";
import { useCallback, useEffect, useMemo, useReducer, useRef } from "react";
import { useCounts } from "../../shared/contract/counts";
import { closeForSignOut } from "../../shared/frame/closeGuard";
import { backend } from "../../shared/contract/backend";
import { setBackendChoice } from "../../shared/contract/settings";
import {
  areaVisible,
  findNavArea,
  isReadOnly,
  readInAvailable,
  readInRequest,
} from "../../shared/frame/areas";
import { useFileDrop } from "../../shared/kit/fileDrop";
import { useMenuCommand } from "../../shared/frame/menu";
import { setDockBadge } from "../../shared/frame/notify";
import { rememberOpenedCase, setTheme } from "../../shared/frame/prefs";
import { printWindow } from "../../shared/frame/services";
import { useStore } from "../../shared/frame/store";
import { errorText, showToast } from "../../shared/frame/toasts";
import { redoLast, undoLast } from "../../shared/frame/undo";
import {
  auth,
  openItemWindow,
  showCasesWindow,
} from "../../shared/frame/windows";
import { useActivityPing } from "../../features/proof-areas/useActivityPing";
import { useEvidenceList } from "../../shared/contract/evidence";
import { useUploadCloseGuard } from "../../features/intake/uploadCloseGuard";
import { useMatter, useMatters, useMe } from "../../shared/contract/matter";
import { runCaseMenu } from "./caseMenu";
import { caseWindowReducer, initialCaseWindow } from "./caseState";
import { activeTab, areaTab, itemTab, windowTitle, type CaseTab } from "./tabs";
import { closeThisWindow, setWindowTitle } from "../../shared/frame/windowSelf";
import { useCaseContexts } from "./useCaseContexts";

export type CaseWindowFlow = ReturnType<typeof useCaseWindow>;

/** Runs a window command; its failure is told in a toast rather than lost. */
export function reportFailure(
  command: Promise<unknown>,
  fallback: string,
): void {
  command.catch((failure: unknown) =>
    showToast(errorText(failure, fallback), { tone: "error" }),
  );
}

export function useCaseWindow(matterId: string) {
  const queryClient = useQueryClient();
  const matter = useMatter(matterId, true);
  const me = useMe();
  const matters = useMatters();
  const evidence = useEvidenceList(matterId);
  const counts = useCounts(matterId);
  const detail = matter.data;
  useUploadCloseGuard();

  const [state, dispatch] = useReducer(caseWindowReducer, initialCaseWindow);
  const { tabs, inspector } = state;

  const capabilities = detail?.capabilities;
  const can = useCallback(
    (name: string) => capabilities?.includes(name) ?? false,
    [capabilities],
  );
  const readOnly = isReadOnly(detail?.standing);
  const outside = detail?.practice?.outside;
  const active = activeTab(tabs);
  const canUpload = can("evidence.upload") && !readOnly;
  const readInOk =
    detail?.practiceArea === "LITIGATION" && can("count.edit") && !readOnly;

  // Opening an area tab obeys the visibility rule once the case has loaded.
  const latest = useRef({ detail, can, outside });
  latest.current = { detail, can, outside };
  const open = useCallback((tab: CaseTab) => {
    const { detail: loaded, can: test, outside: out } = latest.current;
    if (tab.kind === "area" && loaded) {
      const row = findNavArea(tab.area);
      if (row && !areaVisible(row, test, out ?? [])) return;
    }
    dispatch({ type: "tabOpened", tab });
  }, []);

  const openArea = useCallback((area: string) => open(areaTab(area)), [open]);
  const closeWindow = useCallback(() => closeThisWindow(), []);

  const signOut = useCallback(async () => {
    if (backend().can("session")) {
      try {
        await auth.signOut();
      } catch {
        // the session ends on this computer whatever the service says
      }
    }
    setBackendChoice(null);
    await showCasesWindow().catch(() => {});
    closeForSignOut();
  }, []);

  const contexts = useCaseContexts({
    matterId,
    openArea,
    openItem: (kind, id, title) => open(itemTab(kind, id, title)),
    openWindow: (kind, id, title) =>
      reportFailure(
        openItemWindow(matterId, kind, id, title),
        "The window couldn’t be opened.",
      ),
    quickLook: (kind, id, title) =>
      dispatch({ type: "quickLookSet", target: { kind, id, title } }),
    inspector,
    toggleInspector: () => dispatch({ type: "inspectorToggled" }),
    setStatus: (key, text) => dispatch({ type: "statusSet", key, text }),
    can,
    readOnly,
    askAi: (question, focus) => dispatch({ type: "aiAsked", question, focus }),
  });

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
  }, [request]);

  useActivityPing(matterId, active?.title ?? null, can("time.record"));

  const dragging = useFileDrop(
    (paths) => dispatch({ type: "droppedSet", files: paths }),
    canUpload,
  );

  useMenuCommand((id) =>
    runCaseMenu(id, {
      loaded: detail !== undefined,
      readInOk,
      activeTab: tabs.active,
      can,
      dispatch,
      openArea,
      openAuditLog: () =>
        reportFailure(
          openItemWindow(matterId, "audit", "log", "Audit Log"),
          "The audit log couldn’t be opened.",
        ),
      closeWindow,
      signOut: () => void signOut(),
      print: () => void printWindow(),
      undo: () => void undoLast(),
      redo: () => void redoLast(),
      reload: () => void queryClient.invalidateQueries(),
      setTheme,
    }),
  );

  const tabContexts = useMemo(
    () => new Map(tabs.tabs.map((t) => [t.key, contexts.of(t.key)])),
    [tabs.tabs, contexts],
  );

  return {
    matterId,
    matter,
    detail,
    me,
    matters,
    evidence,
    counts,
    state,
    dispatch,
    active,
    can,
    canUpload,
    outside,
    open,
    openArea,
    signOut,
    contexts,
    tabContexts,
    dragging,
  };
}
