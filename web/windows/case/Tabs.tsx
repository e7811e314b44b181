import { FileQuestion, X } from "lucide-react";
import { useEffect, useRef, type KeyboardEvent } from "react";
import { AreaPlaceholder } from "../../shared/frame/AreaPlaceholder";
import {
  findAreaModule,
  findItemView,
  findNavArea,
  type AreaContext,
} from "../../shared/frame/areas";
import { focusOpened } from "../../shared/kit/focus";
import { stepTab, type CaseTab, type TabState } from "./tabs";
import { useStripScroll } from "./useStripScroll";

interface StripProps {
  state: TabState;
  onActivate: (key: string) => void;
  onClose: (key: string) => void;
  onOpenWindow: (tab: Extract<CaseTab, { kind: "item" }>) => void;
}

const tabId = (key: string) => `tab-${key.replace(/[^\w-]/g, "_")}`;
const panelId = (key: string) => `panel-${key.replace(/[^\w-]/g, "_")}`;

/** The tab strip: the middle button closes a tab, a double-click sends an item tab to a window. */
export function TabStrip({
  state,
  onActivate,
  onClose,
  onOpenWindow,
}: StripProps) {
  const strip = useRef<HTMLDivElement>(null);
  useStripScroll(
    strip,
    state.active === null ? null : tabId(state.active),
    state.tabs.length,
  );
  const onKey = (event: KeyboardEvent) => {
    if (event.key !== "ArrowRight" && event.key !== "ArrowLeft") return;
    event.preventDefault();
    const next = stepTab(state, event.key === "ArrowRight" ? 1 : -1).active;
    if (next === null) return;
    onActivate(next);
    document.getElementById(tabId(next))?.focus();
  };
  return (
    <div
      ref={strip}
      className="tabstrip"
      role="tablist"
      aria-label="Open tabs"
      onKeyDown={onKey}
    >
      {state.tabs.map((tab) => {
        const on = tab.key === state.active;
        return (
          <div
            key={tab.key}
            id={tabId(tab.key)}
            role="tab"
            tabIndex={on ? 0 : -1}
            aria-selected={on}
            aria-controls={panelId(tab.key)}
            className={on ? "tab on" : "tab"}
            title={tab.title}
            onMouseDown={(event) => {
              if (event.button === 1) {
                event.preventDefault(); // no autoscroll
                onClose(tab.key);
              } else onActivate(tab.key);
            }}
            onDoubleClick={() => tab.kind === "item" && onOpenWindow(tab)}
            onKeyDown={(event) => {
              if (event.key === "Enter" || event.key === " ") {
                event.preventDefault();
                onActivate(tab.key);
              }
            }}
          >
            <span className="label">{tab.title}</span>
            <span
              role="button"
              className="close"
              aria-label={`Close ${tab.title}`}
              onMouseDown={(event) => event.stopPropagation()}
              onDoubleClick={(event) => event.stopPropagation()}
              onClick={() => onClose(tab.key)}
            >
              <X width={13} height={13} aria-hidden="true" />
            </span>
          </div>
        );
      })}
    </div>
  );
}

function TabBody({ tab, ctx }: { tab: CaseTab; ctx: AreaContext }) {
  if (tab.kind === "item") {
    const View = findItemView(tab.item);
    return View ? (
      <View ctx={ctx} id={tab.id} mode="tab" />
    ) : (
      <AreaPlaceholder title={tab.title} icon={FileQuestion} phase={2} />
    );
  }
  const List = findAreaModule(tab.area)?.List;
  if (List) return <List ctx={ctx} />;
  const row = findNavArea(tab.area);
  return (
    <AreaPlaceholder
      title={row?.label ?? tab.title}
      icon={row?.icon ?? FileQuestion}
      phase={row?.phase ?? 2}
    />
  );
}

/**
 * Every open tab's page stays mounted; only the active one shows, so each keeps its state. When
 * they first show, and whenever `focusTick` grows, the active tab's page or item takes the
 * keyboard.
 */
export function TabBodies({
  state,
  contexts,
  focusTick,
}: {
  state: TabState;
  contexts: Map<string, AreaContext>;
  focusTick: number;
}) {
  const shown = useRef<number | null>(null);
  useEffect(() => {
    if (shown.current === focusTick) return;
    const first = shown.current === null;
    shown.current = focusTick;
    // The window's first screen takes the keyboard only where nothing else holds it.
    const holder = document.activeElement;
    if (first && holder !== null && holder !== document.body) return;
    const tab = state.tabs.find((t) => t.key === state.active);
    const panel = tab && document.getElementById(panelId(tab.key));
    if (panel) focusOpened(panel, tab.kind === "item" ? "item" : "page");
  });
  if (state.tabs.length === 0)
    return <div className="empty no-tabs">No tabs open</div>;
  return (
    <>
      {state.tabs.map((tab) => (
        <div
          key={tab.key}
          id={panelId(tab.key)}
          role="tabpanel"
          aria-labelledby={tabId(tab.key)}
          className="tab-body"
          tabIndex={-1}
          hidden={tab.key !== state.active}
        >
          <TabBody tab={tab} ctx={contexts.get(tab.key)!} />
        </div>
      ))}
    </>
  );
}
