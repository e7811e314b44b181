// The cases list: the user's cases, filtered and ordered, one picked to open in a case window.
import {
  useQuery,
  useQueryClient,
  type QueryClient,
} from "@tanstack/react-query";
import { Briefcase } from "lucide-react";
import { useEffect, useMemo, useState, type KeyboardEvent } from "react";
import { backend } from "../../shared/contract/backend";
import { firmsQuery } from "../../shared/contract/firms";
import { invalidateMatters, mattersQuery } from "../../shared/contract/matter";
import {
  getOpenAtLaunch,
  lastRunCases,
  storageKeys,
} from "../../shared/frame/prefs";
import { errorText, showToast } from "../../shared/frame/toasts";
import { openNewCaseWindow } from "../../shared/frame/windows";
import { CaseRow, openCase } from "./CaseRow";
import { CasesHeader } from "./CasesHeader";
import { useShellEvent } from "./useShellEvent";
import {
  filterCases,
  firmNames,
  fourthColumn,
  orderCases,
  stepSelection,
} from "./cases";

// Last run's cases reopen at most once per page: the window is hidden and shown, not reloaded.
let reopenedOnce = false;

function newCase() {
  openNewCaseWindow().catch((failure: unknown) =>
    showToast(errorText(failure, "The new-case window couldn’t be opened."), {
      tone: "error",
    }),
  );
}

function useRefreshOnChanges() {
  const client = useQueryClient();
  useShellEvent("matters-changed", () => void invalidateMatters(client));
  useEffect(() => {
    const onStorage = (event: StorageEvent) => {
      if (event.key === storageKeys.sampleOpened)
        void invalidateMatters(client);
    };
    window.addEventListener("storage", onStorage);
    return () => window.removeEventListener("storage", onStorage);
  }, [client]);
}

/** Asks for the list's queries before it renders; settles when both have. Not retried: the
 * list's own fetch on mount tries a failed one again. */
export async function prefetchCases(client: QueryClient): Promise<void> {
  await Promise.all([
    client.prefetchQuery({ ...mattersQuery(), retry: false }),
    client.prefetchQuery({ ...firmsQuery(), retry: false }),
  ]);
}

export function CasesList({ onSignOut }: { onSignOut(): void }) {
  const active = backend();
  const matters = useQuery({
    ...mattersQuery(),
    queryFn: () => active.matters(),
  });
  const firms = useQuery(firmsQuery());
  const [filter, setFilter] = useState("");
  const [selected, setSelected] = useState<string | null>(null);
  useRefreshOnChanges();

  const ordered = useMemo(() => orderCases(matters.data ?? []), [matters.data]);
  const shown = useMemo(() => filterCases(ordered, filter), [ordered, filter]);
  const current = selected ?? shown[0]?.id ?? null;
  const openable = shown.find((m) => m.id === current) ?? null;
  const canOpenCases = firms.data?.some((f) => f.canOpenCases) ?? false;
  const byFirm = fourthColumn(ordered) === "Firm";
  const firmLine = active.can("session")
    ? firmNames(ordered).join(", ")
    : "Sample";

  useEffect(() => {
    if (!matters.data || reopenedOnce || getOpenAtLaunch() !== "last") return;
    reopenedOnce = true;
    for (const id of lastRunCases()) {
      const matter = matters.data.find((m) => m.id === id);
      if (matter) openCase(matter);
    }
  }, [matters.data]);

  const onKeyDown = (event: KeyboardEvent) => {
    // A focused button keeps its own Enter: "New Case" must not open the selected case instead.
    if (event.target instanceof HTMLElement && event.target.closest("button"))
      return;
    if (event.key === "ArrowDown" || event.key === "ArrowUp") {
      event.preventDefault();
      setSelected(
        stepSelection(shown, current, event.key === "ArrowDown" ? 1 : -1),
      );
    } else if (event.key === "Enter") {
      event.preventDefault();
      if (openable) openCase(openable);
    }
  };

  return (
    <main className="cases" tabIndex={-1} onKeyDown={onKeyDown}>
      <CasesHeader
        firmLine={firmLine}
        filter={filter}
        onFilter={setFilter}
        canOpenCases={canOpenCases}
        canOpen={openable !== null}
        signedIn={active.can("session")}
        onNewCase={newCase}
        onOpen={() => openable && openCase(openable)}
        onSignOut={onSignOut}
      />
      <div className="cases-list" role="grid" aria-label="Cases" aria-readonly>
        {shown.length > 0 && (
          <div role="row" className="case-row hd">
            <div role="columnheader">Case</div>
            <div role="columnheader">Number</div>
            <div role="columnheader">Your role</div>
            <div role="columnheader">{byFirm ? "Firm" : "Court"}</div>
          </div>
        )}
        {shown.map((m) => (
          <CaseRow
            key={m.id}
            matter={m}
            selected={m.id === current}
            byFirm={byFirm}
            onPick={() => setSelected(m.id)}
          />
        ))}
        {matters.isPending && <div className="cases-block">Loading…</div>}
        {matters.isError && (
          <div className="cases-block empty">Can’t load your cases</div>
        )}
        {matters.isSuccess && ordered.length === 0 && (
          <div className="cases-none empty">
            <Briefcase aria-hidden className="big" />
            <p>No cases yet</p>
            {canOpenCases && (
              <button type="button" className="btn lg" onClick={newCase}>
                Open Your First Case
              </button>
            )}
          </div>
        )}
        {ordered.length > 0 && shown.length === 0 && (
          <div className="cases-block empty">No matches</div>
        )}
      </div>
    </main>
  );
}
