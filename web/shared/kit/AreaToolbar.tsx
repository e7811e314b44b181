import { PanelRight, Search } from "lucide-react";
import type { ReactNode } from "react";

interface Props {
  title: string;
  count?: number | string;
  children?: ReactNode;
  filter?: string;
  onFilter?: (text: string) => void;
  inspector?: boolean;
  onToggleInspector?: () => void;
}

/** An area's header: title and count, its buttons, the inspector switch and the filter. */
export function AreaToolbar({
  title,
  count,
  children,
  filter,
  onFilter,
  inspector,
  onToggleInspector,
}: Props) {
  return (
    <div className="toolbar">
      <span className="title">{title}</span>
      {count !== undefined && (
        <span className="count">
          {typeof count === "number" ? count.toLocaleString() : count}
        </span>
      )}
      {children}
      <span className="gap" />
      {onToggleInspector && (
        <button
          type="button"
          className={inspector ? "icon-btn on" : "icon-btn"}
          aria-label="Show or hide inspector"
          title="Inspector"
          onClick={onToggleInspector}
        >
          <PanelRight />
        </button>
      )}
      {onFilter && (
        <label className="field filter">
          <Search />
          <input
            placeholder="Filter"
            spellCheck={false}
            value={filter ?? ""}
            onChange={(event) => onFilter(event.target.value)}
          />
        </label>
      )}
    </div>
  );
}

export interface SubTab {
  key: string;
  label: string;
  count?: number;
}

export function SubTabs({
  tabs,
  active,
  onChange,
}: {
  tabs: SubTab[];
  active: string;
  onChange: (key: string) => void;
}) {
  return (
    <div className="subtabs" role="tablist">
      {tabs.map((tab) => (
        <button
          key={tab.key}
          type="button"
          role="tab"
          aria-selected={tab.key === active}
          className={tab.key === active ? "on" : undefined}
          onClick={() => onChange(tab.key)}
        >
          {tab.label}
          {tab.count !== undefined && tab.count > 0 && (
            <span className="count">{tab.count}</span>
          )}
        </button>
      ))}
    </div>
  );
}
