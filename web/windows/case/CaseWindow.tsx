// The case window: navigator, tabs of area pages and items, the status bar and the sheets over
// them. The areas plug in through the registry; this file only frames them.
import { useQueryClient } from "@tanstack/react-query";
import { Lock, Sparkles } from "lucide-react";
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { useCounts } from "../../shared/contract/counts";
import { closeForSignOut } from "../../shared/frame/closeGuard";
import { backend } from "../../shared/contract/backend";
import { matterRoleLabels } from "../../shared/contract/records";
import { setBackendChoice } from "../../shared/contract/settings";
import {
  areaVisible,
  findNavArea,
  isReadOnly,
  readInAvailable,
  readInRequest,
  standingBanner,
  type AskAiFocus,
} from "../../shared/frame/areas";
import { DropOverlay, useFileDrop } from "../../shared/kit/fileDrop";
import { useMenuCommand } from "../../shared/frame/menu";
import { Notices } from "../../shared/frame/Notices";
import { setDockBadge } from "../../shared/frame/notify";
import { later } from "../../shared/frame/later";
import { rememberOpenedCase, setTheme } from "../../shared/frame/prefs";
import { printWindow } from "../../shared/frame/services";
import { useStore } from "../../shared/frame/store";
import { errorText, showToast } from "../../shared/frame/toasts";
import { redoLast, undoLast } from "../../shared/frame/undo";
import {
  auth,
  openCaseWindow,
  openItemWindow,
  showCasesWindow,
} from "../../shared/frame/windows";
import { AskAiPanel } from "../../features/proof-areas/AskAiPanel";
import { TimerStatus } from "../../features/proof-areas/TimerStatus";
import { useActivityPing } from "../../features/proof-areas/useActivityPing";
import { useEvidenceList } from "../../shared/contract/evidence";
import { FirmDriveChip } from "../../features/intake/FirmDriveChip";
import { useUploadCloseGuard } from "../../features/intake/uploadCloseGuard";
import { UploadStatus } from "../../features/intake/UploadStatus";
import { IdleWatch } from "../../features/session/IdleWatch";
import "./case.css";
import { useMatter, useMatters, useMe } from "../../shared/contract/matter";
import {
  CaseErrorScreen,
  CaseLoadingScreen,
  isFinalCaseError,
} from "./ErrorScreen";
import { Navigator } from "./Navigator";
import { countTitle } from "./navigatorLogic";
import type { QuickLookTarget } from "../../features/quicklook/QuickLook";
import { StatusBar } from "./StatusBar";
import { TabBodies, TabStrip } from "./Tabs";
import {
  activeTab,
  areaTab,
  closeTab,
  focusOfTab,
  initialTabs,
  itemTab,
  openTab,
  stepTab,
  windowTitle,
  type CaseTab,
} from "./tabs";
import { TitleBar } from "./TitleBar";
import { closeThisWindow, setWindowTitle } from "../../shared/frame/windowSelf";
import { useCaseContexts } from "./useCaseContexts";

const SYNC_TICK_MS = 5_000;

// What the first screen does not show loads when it is first opened.
const SearchPalette = later(() =>
  import("./SearchPalette").then((m) => m.SearchPalette),
);
const SwitchCaseDialog = later(() =>
  import("./SwitchCaseDialog").then((m) => m.SwitchCaseDialog),
);
const QuickLook = later(() =>
  import("../../features/quicklook/QuickLook").then((m) => m.QuickLook),
);
const AddToEvidenceDialog = later(() =>
  import("../../features/intake/AddToEvidenceDialog").then(
    (m) => m.AddToEvidenceDialog,
  ),
);
const ReportsDialog = later(() =>
  import("../../features/reports/ReportsDialog").then((m) => m.ReportsDialog),
);
const ExportCaseDialog = later(() =>
  import("../../features/reports/ExportCaseDialog").then(
    (m) => m.ExportCaseDialog,
  ),
);
const ReadInDialog = later(() =>
  import("../../features/readin/ReadInDialog").then((m) => m.ReadInDialog),
);

/** Runs a window command; its failure is told in a toast rather than lost. */
function reportFailure(command: Promise<unknown>, fallback: string): void {
  command.catch((failure: unknown) =>
    showToast(errorText(failure, fallback), { tone: "error" }),
  );
}

function useNow(every: number): number {
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    const timer = setInterval(() => setNow(Date.now()), every);
    return () => clearInterval(timer);
  }, [every]);
  return now;
}

/** The window's one idle watch sits beside its screens, so moving between them is no activity. */
export function CaseWindow({ matterId }: { matterId: string }) {
  return (
    <>
      <CaseScreens matterId={matterId} />
      <IdleWatch />
    </>
  );
}

function CaseScreens({ matterId }: { matterId: string }) {
  const queryClient = useQueryClient();
  const matter = useMatter(matterId, true);
  const me = useMe();
  const matters = useMatters();
  const evidence = useEvidenceList(matterId);
  const counts = useCounts(matterId);
  const detail = matter.data;
  const now = useNow(SYNC_TICK_MS);
  useUploadCloseGuard();

  const [tabs, setTabs] = useState(initialTabs);
  const [navOpen, setNavOpen] = useState(true);
  const [inspector, setInspector] = useState(true);
  const [palette, setPalette] = useState(false);
  const [switching, setSwitching] = useState(false);
  const [quickLook, setQuickLook] = useState<QuickLookTarget | null>(null);
  const [statuses, setStatuses] = useState<Record<string, string | null>>({});
  const [aiOpen, setAiOpen] = useState(false);
  const [aiPending, setAiPending] = useState<string | null>(null);
  const [aiFocus, setAiFocus] = useState<AskAiFocus | null>(null);
  const [dropped, setDropped] = useState<string[] | null>(null);
  const [sheet, setSheet] = useState<"reports" | "export" | null>(null);
  const [readIn, setReadIn] = useState<{
    doc: { evidenceId: string; title: string } | null;
  } | null>(null);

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
    setTabs((s) => openTab(s, tab));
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
    quickLook: (kind, id, title) => setQuickLook({ kind, id, title }),
    inspector,
    toggleInspector: () => setInspector((v) => !v),
    setStatus: (key, text) =>
      setStatuses((all) => (all[key] === text ? all : { ...all, [key]: text })),
    can,
    readOnly,
    askAi: (question, focus) => {
      setAiFocus(focus);
      setAiOpen(true);
      setAiPending(question);
    },
  });

  useEffect(() => rememberOpenedCase(matterId), [matterId]);

  const caseName = detail?.name ?? "";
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
      setReadIn({ doc: request === "choose" ? null : request });
  }, [request]);

  useActivityPing(matterId, active?.title ?? null, can("time.record"));

  const dragging = useFileDrop((paths) => setDropped(paths), canUpload);

  // Closing the panel forgets the focus an area asked about.
  const closeAi = () => {
    setAiOpen(false);
    setAiFocus(null);
  };
  const toggleAi = () => (aiOpen ? closeAi() : setAiOpen(true));

  useMenuCommand((id) => {
    switch (id) {
      case "case.overview":
      case "case.counts":
      case "case.facts":
      case "case.evidence":
      case "case.witnesses":
      case "case.timeline":
        openArea(id.slice("case.".length));
        return;
      case "edit.find":
        if (detail) setPalette(true);
        return;
      case "file.reports":
        if (detail) setSheet("reports");
        return;
      case "file.export_case":
        if (detail) setSheet("export");
        return;
      case "file.read_in":
        if (readInOk) setReadIn({ doc: null });
        return;
      case "file.print":
        void printWindow();
        return;
      case "window.audit":
        if (can("audit.read"))
          reportFailure(
            openItemWindow(matterId, "audit", "log", "Audit Log"),
            "The audit log couldn’t be opened.",
          );
        return;
      case "edit.undo":
        void undoLast();
        return;
      case "edit.redo":
        void redoLast();
        return;
      case "view.ask_ai":
        if (can("assistant.panel")) toggleAi();
        return;
      case "file.close_tab":
        if (tabs.active !== null)
          setTabs((s) => (s.active === null ? s : closeTab(s, s.active)));
        else closeWindow();
        return;
      case "file.close_window":
        closeWindow();
        return;
      case "file.sign_out":
        void signOut();
        return;
      case "view.navigator":
        setNavOpen((v) => !v);
        return;
      case "view.inspector":
        setInspector((v) => !v);
        return;
      case "view.reload":
        void queryClient.invalidateQueries();
        return;
      case "view.theme.system":
      case "view.theme.light":
      case "view.theme.dark":
        setTheme(id.slice("view.theme.".length) as "system" | "light" | "dark");
        return;
      case "window.next_tab":
        setTabs((s) => stepTab(s, 1));
        return;
      case "window.prev_tab":
        setTabs((s) => stepTab(s, -1));
        return;
    }
  });

  const tabContexts = useMemo(
    () => new Map(tabs.tabs.map((t) => [t.key, contexts.of(t.key)])),
    [tabs.tabs, contexts],
  );

  if (matter.isError && (!detail || isFinalCaseError(matter.error))) {
    return (
      <>
        <CaseErrorScreen error={matter.error} />
        <Notices />
      </>
    );
  }
  if (!detail) {
    return (
      <>
        <CaseLoadingScreen />
        <Notices />
      </>
    );
  }

  const banner = standingBanner(detail.standing);
  const activeArea = active?.kind === "area" ? active.area : null;
  const activeCount =
    active?.kind === "item" && active.item === "count"
      ? Number(active.id)
      : null;
  const countList = (counts.data?.items ?? []).map((c) => ({
    number: c.number,
    title: c.title,
  }));
  const connection = matter.isError
    ? "offline"
    : backend().can("session")
      ? "live"
      : "sample";
  const aiOffered = can("assistant.panel");

  return (
    <div className="window case-window">
      <TitleBar
        caseName={caseName}
        onSearch={() => setPalette(true)}
        onSwitchCase={() => setSwitching(true)}
      >
        {aiOffered && (
          <button
            type="button"
            className={aiOpen ? "btn secondary" : "btn"}
            onClick={toggleAi}
          >
            <Sparkles aria-hidden="true" />
            Ask AI
          </button>
        )}
      </TitleBar>
      {banner && (
        <div className="banner" role="note">
          <Lock aria-hidden="true" />
          {banner}
        </div>
      )}
      <div className="win-body">
        <Navigator
          detail={detail}
          countList={countList}
          me={me.data}
          active={activeArea}
          activeCount={
            activeCount !== null && Number.isFinite(activeCount)
              ? activeCount
              : null
          }
          open={navOpen}
          can={can}
          onToggle={setNavOpen}
          onOpen={openArea}
          onOpenCount={(n, title) =>
            open(itemTab("count", String(n), countTitle(n, title)))
          }
          onSignOut={() => void signOut()}
        />
        <main className="main">
          <TabStrip
            state={tabs}
            onActivate={(key) => setTabs((s) => ({ ...s, active: key }))}
            onClose={(key) => setTabs((s) => closeTab(s, key))}
            onOpenWindow={(tab) =>
              reportFailure(
                openItemWindow(matterId, tab.item, tab.id, tab.title),
                "The window couldn’t be opened.",
              )
            }
          />
          <TabBodies state={tabs} contexts={tabContexts} />
        </main>
        {aiOpen && aiOffered && (
          <AskAiPanel
            ctx={contexts.of("ai")}
            focus={aiFocus ?? focusOfTab(active)}
            pending={aiPending}
            onPendingUsed={() => setAiPending(null)}
            onClose={closeAi}
          />
        )}
      </div>
      <StatusBar
        connection={connection}
        syncedAt={matter.dataUpdatedAt}
        now={now}
        uploads={<UploadStatus />}
        timer={<TimerStatus matterId={matterId} />}
        drive={<FirmDriveChip matterId={matterId} />}
        tabStatus={active ? (statuses[active.key] ?? null) : null}
        role={matterRoleLabels[detail.role] ?? detail.role}
      />
      {palette && (
        <SearchPalette
          evidence={evidence.data?.items ?? []}
          matters={matters.data ?? []}
          currentMatterId={matterId}
          can={can}
          outside={outside ?? []}
          onClose={() => setPalette(false)}
          onGo={openArea}
          onEvidence={(row) => open(itemTab("evidence", row.id, row.code))}
          onCase={(m) =>
            reportFailure(openCaseWindow(m), "The case couldn’t be opened.")
          }
        />
      )}
      {switching && (
        <SwitchCaseDialog
          matters={matters.data ?? []}
          currentMatterId={matterId}
          onClose={() => setSwitching(false)}
          onCase={(m) =>
            reportFailure(openCaseWindow(m), "The case couldn’t be opened.")
          }
          onAll={() =>
            reportFailure(
              showCasesWindow(),
              "The cases window couldn’t be shown.",
            )
          }
        />
      )}
      {quickLook && (
        <QuickLook
          target={quickLook}
          ctx={contexts.of("quicklook")}
          onClose={() => setQuickLook(null)}
        />
      )}
      {dragging && <DropOverlay />}
      {dropped && (
        <AddToEvidenceDialog
          matterId={matterId}
          files={dropped}
          onClose={() => setDropped(null)}
        />
      )}
      {sheet === "reports" && (
        <ReportsDialog
          ctx={contexts.of("sheet")}
          onClose={() => setSheet(null)}
        />
      )}
      {sheet === "export" && (
        <ExportCaseDialog
          ctx={contexts.of("sheet")}
          onClose={() => setSheet(null)}
        />
      )}
      {readIn && (
        <ReadInDialog
          matterId={matterId}
          initial={readIn.doc}
          rows={evidence.data?.items ?? []}
          canUpload={canUpload}
          onClose={() => setReadIn(null)}
        />
      )}
      <Notices />
    </div>
  );
}
