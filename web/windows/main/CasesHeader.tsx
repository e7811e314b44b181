import { Funnel, Plus } from "lucide-react";
import { inShell } from "../../shared/contract/bridge";
import { isMac } from "../../shared/frame/platform";

interface Props {
  firmLine: string;
  filter: string;
  onFilter: (filter: string) => void;
  canOpenCases: boolean;
  canOpen: boolean;
  signedIn: boolean;
  onNewCase: () => void;
  onOpen: () => void;
  onSignOut: () => void;
}

/** The list's heading: the firms, the filter, and New Case, Open and the session's button. */
export function CasesHeader({
  firmLine,
  filter,
  onFilter,
  canOpenCases,
  canOpen,
  signedIn,
  onNewCase,
  onOpen,
  onSignOut,
}: Props) {
  return (
    <header className={isMac ? "cases-head mac" : "cases-head"}>
      <div className="cases-title">
        <h1>Cases</h1>
        <div className="muted firms" title={firmLine}>
          {firmLine}
        </div>
      </div>
      <div className="gap" />
      <label className="field filter">
        <Funnel aria-hidden />
        <input
          type="search"
          placeholder="Filter"
          aria-label="Filter cases"
          spellCheck={false}
          autoComplete="off"
          autoFocus
          value={filter}
          onChange={(e) => onFilter(e.target.value)}
        />
      </label>
      {canOpenCases && (
        <button type="button" className="btn secondary" onClick={onNewCase}>
          <Plus aria-hidden />
          New Case
        </button>
      )}
      <button
        type="button"
        className="btn"
        disabled={!canOpen}
        onClick={onOpen}
      >
        Open
      </button>
      {inShell && (
        <button type="button" className="btn secondary" onClick={onSignOut}>
          {signedIn ? "Sign out" : "Sign in"}
        </button>
      )}
    </header>
  );
}
