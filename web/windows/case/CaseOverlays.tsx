// What opens over the case window: the search palette, the case switcher, quick look, the
// dropped files and the sheets.
import type { ReactNode } from "react";
import { useEvidenceList } from "../../shared/contract/evidence";
import type { EvidenceRow } from "../../shared/contract/records";
import { DropOverlay } from "../../shared/kit/fileDrop";
import { evidenceTitle } from "../../shared/frame/evidenceLabels";
import { later } from "../../shared/frame/later";
import { openCaseWindow, showCasesWindow } from "../../shared/frame/windows";
import { itemTab } from "./tabs";
import type { CaseWindowFlow } from "./useCaseWindow";
import { reportFailure } from "./windowCommands";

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

export function CaseOverlays({ flow }: { flow: CaseWindowFlow }) {
  const { state, dispatch, matterId, contexts, can, outside } = flow;
  const { palette, switching, quickLook, dropped, sheet, readIn } = state;
  const matters = flow.matters.data ?? [];
  const openCase = (m: Parameters<typeof openCaseWindow>[0]) =>
    reportFailure(openCaseWindow(m), "The case couldn’t be opened.");
  const closeSheet = () => dispatch({ type: "sheetSet", sheet: null });
  return (
    <>
      {palette && (
        <WithEvidence matterId={matterId}>
          {(rows) => (
            <SearchPalette
              evidence={rows}
              matters={matters}
              currentMatterId={matterId}
              can={can}
              outside={outside ?? []}
              onClose={() => dispatch({ type: "paletteSet", open: false })}
              onGo={flow.openArea}
              onEvidence={(row) =>
                flow.open(itemTab("evidence", row.id, evidenceTitle(row)))
              }
              onCase={openCase}
            />
          )}
        </WithEvidence>
      )}
      {switching && (
        <SwitchCaseDialog
          matters={matters}
          currentMatterId={matterId}
          onClose={() => dispatch({ type: "switchingSet", open: false })}
          onCase={openCase}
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
          onClose={() => dispatch({ type: "quickLookSet", target: null })}
        />
      )}
      {flow.dragging && <DropOverlay />}
      {dropped && (
        <AddToEvidenceDialog
          matterId={matterId}
          files={dropped}
          onClose={() => dispatch({ type: "droppedSet", files: null })}
        />
      )}
      {sheet === "reports" && (
        <ReportsDialog ctx={contexts.of("sheet")} onClose={closeSheet} />
      )}
      {sheet === "export" && (
        <ExportCaseDialog ctx={contexts.of("sheet")} onClose={closeSheet} />
      )}
      {readIn && (
        <WithEvidence matterId={matterId}>
          {(rows) => (
            <ReadInDialog
              matterId={matterId}
              initial={readIn.doc}
              rows={rows}
              canUpload={flow.canUpload}
              onClose={() => dispatch({ type: "readInSet", readIn: null })}
            />
          )}
        </WithEvidence>
      )}
    </>
  );
}

/**
 * The whole evidence list, read only by what is open: the window's first drawing, which yields
 * to arriving pages, reads no list that a page could change under it.
 */
function WithEvidence({
  matterId,
  children,
}: {
  matterId: string;
  children: (rows: EvidenceRow[]) => ReactNode;
}) {
  return children(useEvidenceList(matterId).data?.items ?? []);
}
