// The case window's flow: the case's queries, the window's state, the effects that follow them
// (title, badge, read-in, activity) and the menu.
import { useQueryClient } from "@tanstack/react-query";
import {
  useCallback,
  useDeferredValue,
  useMemo,
  useReducer,
  useRef,
} from "react";
import { useCounts } from "../../shared/contract/counts";
import { areaVisible, findNavArea, isReadOnly } from "../../shared/frame/areas";
import { useFileDrop } from "../../shared/kit/fileDrop";
import { useMenuCommand } from "../../shared/frame/menu";
import { setTheme } from "../../shared/frame/prefs";
import { printWindow } from "../../shared/frame/services";
import { redoLast, undoLast } from "../../shared/frame/undo";
import { openItemWindow } from "../../shared/frame/windows";
import { useActivityPing } from "../../features/proof-areas/useActivityPing";
import { useUploadCloseGuard } from "../../features/intake/uploadCloseGuard";
import { useMatter, useMatters, useMe } from "../../shared/contract/matter";
import { runCaseMenu } from "./caseMenu";
import { caseWindowReducer, initialCaseWindow } from "./caseState";
import { activeTab, areaTab, itemTab, type CaseTab } from "./tabs";
import { closeThisWindow } from "../../shared/frame/windowSelf";
import { useCaseContexts } from "./useCaseContexts";
import { useCaseWindowEffects } from "./useCaseWindowEffects";
import { reportFailure, signOut } from "./windowCommands";

export type CaseWindowFlow = ReturnType<typeof useCaseWindow>;

export function useCaseWindow(matterId: string) {
  const queryClient = useQueryClient();
  const matter = useMatter(matterId, true);
  const me = useMe();
  const matters = useMatters();
  const counts = useCounts(matterId);
  // The window's first full drawing is the longest piece of its start: drawn at a lower priority
  // it yields to the answers still arriving (a big case's evidence pages above all).
  const detail = useDeferredValue(matter.data);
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

  useCaseWindowEffects({ matterId, detail, active, can, readInOk, dispatch });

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
