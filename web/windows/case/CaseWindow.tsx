// The case window: navigator, tabs of area pages and items, the status bar and the sheets over
// them. The areas plug in through the registry; this file only frames them.
import { Lock, Sparkles } from "lucide-react";
import { backend } from "../../shared/contract/backend";
import { useEvidencePaging } from "../../shared/contract/evidence";
import { matterRoleLabels } from "../../shared/contract/records";
import { countOfTab, focusOfTab, itemTab } from "./tabs";
import { standingBanner } from "../../shared/frame/areas";
import { Notices } from "../../shared/frame/Notices";
import { openItemWindow } from "../../shared/frame/windows";
import { AskAiPanel } from "../../features/proof-areas/AskAiPanel";
import { TimerStatus } from "../../features/proof-areas/TimerStatus";
import { FirmDriveChip } from "../../features/intake/FirmDriveChip";
import { UploadStatus } from "../../features/intake/UploadStatus";
import { IdleWatch } from "../../features/session/IdleWatch";
import "./case.css";
import { CaseOverlays } from "./CaseOverlays";
import {
  CaseErrorScreen,
  CaseLoadingScreen,
  isFinalCaseError,
} from "./ErrorScreen";
import { Navigator } from "./Navigator";
import { countTitle } from "./navigatorLogic";
import { StatusBar } from "./StatusBar";
import { TabBodies, TabStrip } from "./Tabs";
import { TitleBar } from "./TitleBar";
import { useCaseWindow } from "./useCaseWindow";
import { reportFailure } from "./windowCommands";

/** The window's one idle watch sits beside its screens, so moving between them is no activity. */
export function CaseWindow({ matterId }: { matterId: string }) {
  return (
    <>
      <CaseScreens matterId={matterId} />
      <EvidencePaging matterId={matterId} />
      <IdleWatch />
    </>
  );
}

/**
 * Asks for the case's evidence at once, for the search palette, and keeps it loading. It sits
 * beside the screens, drawn once: the window's first drawing yields to arriving pages, and a
 * drawing that read the list while a page came in would be thrown away and done again.
 */
function EvidencePaging({ matterId }: { matterId: string }) {
  useEvidencePaging(matterId);
  return null;
}

function CaseScreens({ matterId }: { matterId: string }) {
  const flow = useCaseWindow(matterId);
  const { matter, detail, state, dispatch, active, can, contexts } = flow;
  const { tabs, aiOpen } = state;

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
  const activeCount = countOfTab(active);
  const countList = (flow.counts.data?.items ?? []).map((c) => ({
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
        caseName={detail.name}
        onSearch={() => dispatch({ type: "paletteSet", open: true })}
        onSwitchCase={() => dispatch({ type: "switchingSet", open: true })}
      >
        {aiOffered && (
          <button
            type="button"
            className={aiOpen ? "btn secondary" : "btn"}
            onClick={() => dispatch({ type: "aiToggled" })}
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
          me={flow.me.data}
          active={activeArea}
          activeCount={activeCount}
          open={state.navOpen}
          can={can}
          onToggle={(open) => dispatch({ type: "navigatorSet", open })}
          onOpen={flow.openArea}
          onOpenCount={(n, title) =>
            flow.open(itemTab("count", String(n), countTitle(n, title)))
          }
          onSignOut={() => void flow.signOut()}
        />
        <main className="main">
          <TabStrip
            state={tabs}
            onActivate={(key) => dispatch({ type: "tabActivated", key })}
            onClose={(key) => dispatch({ type: "tabClosed", key })}
            onOpenWindow={(tab) =>
              reportFailure(
                openItemWindow(matterId, tab.item, tab.id, tab.title),
                "The window couldn’t be opened.",
              )
            }
          />
          <TabBodies
            state={tabs}
            contexts={flow.tabContexts}
            focusTick={state.focusTick}
          />
        </main>
        {aiOpen && aiOffered && (
          <AskAiPanel
            ctx={contexts.of("ai")}
            focus={state.aiFocus ?? focusOfTab(active)}
            pending={state.aiPending}
            onPendingUsed={() => dispatch({ type: "aiPendingUsed" })}
            onClose={() => dispatch({ type: "aiClosed" })}
          />
        )}
      </div>
      <StatusBar
        connection={connection}
        syncedAt={matter.dataUpdatedAt}
        uploads={<UploadStatus />}
        timer={<TimerStatus matterId={matterId} />}
        drive={<FirmDriveChip matterId={matterId} />}
        tabStatus={active ? (state.statuses[active.key] ?? null) : null}
        role={matterRoleLabels[detail.role] ?? detail.role}
      />
      <CaseOverlays flow={flow} />
      <Notices />
    </div>
  );
}
