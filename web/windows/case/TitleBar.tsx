import { ChevronDown, Search } from "lucide-react";
import type { ReactNode } from "react";
import { isMac, modKeyLabel } from "../../shared/frame/platform";

interface Props {
  caseName: string;
  tabTitle?: string;
  /** Absent: the search stands inert (error and loading screens). */
  onSearch?: () => void;
  onSwitchCase?: () => void;
  children?: ReactNode;
}

/** The case window's title bar: case name or switcher, the search, the actions. */
export function TitleBar({
  caseName,
  tabTitle,
  onSearch,
  onSwitchCase,
  children,
}: Props) {
  return (
    <header
      className={
        isMac ? "titlebar case-titlebar mac" : "titlebar case-titlebar"
      }
    >
      {onSwitchCase ? (
        <button
          type="button"
          className="case-menu"
          title="Switch case"
          onClick={onSwitchCase}
        >
          <span className="case-name">{caseName}</span>
          <ChevronDown aria-hidden="true" />
        </button>
      ) : (
        <span className="case-name">
          {caseName}
          {tabTitle !== undefined && <span className="sub"> — {tabTitle}</span>}
        </span>
      )}
      <span className="gap" />
      <button
        type="button"
        className="field search"
        onClick={onSearch}
        aria-disabled={onSearch ? undefined : true}
      >
        <Search aria-hidden="true" />
        <span className="search-text">Search this case</span>
        <span className="kbd" aria-hidden="true">
          {modKeyLabel}K
        </span>
      </button>
      <span className="gap" />
      <span className="actions">{children}</span>
    </header>
  );
}
