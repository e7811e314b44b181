import { useMemo, useRef } from "react";
import type { AreaContext, AskAiFocus } from "../../shared/frame/areas";

export interface ContextHandlers {
  matterId: string;
  openArea(areaId: string): void;
  openItem(kind: string, id: string, title: string): void;
  openWindow(kind: string, id: string, title: string): void;
  quickLook(kind: string, id: string, title: string): void;
  inspector: boolean;
  toggleInspector(): void;
  /** Stores a status text under a context's key. */
  setStatus(key: string, text: string | null): void;
  can(capability: string): boolean;
  readOnly: boolean;
  askAi(question: string, focus: AskAiFocus | null): void;
}

/**
 * One `AreaContext` per key (a tab's key, "quicklook", "sheet", "ai"); they share everything but
 * `setStatus`. A context keeps its identity until the window's switches or the case's rights
 * change, so area pages do not re-run their effects on every render of the window.
 */
export function useCaseContexts(handlers: ContextHandlers): {
  of(key: string): AreaContext;
} {
  const latest = useRef(handlers);
  latest.current = handlers;
  const { matterId, inspector, can, readOnly } = handlers;
  return useMemo(() => {
    const made = new Map<string, AreaContext>();
    const h = () => latest.current;
    const of = (key: string): AreaContext => {
      let ctx = made.get(key);
      if (!ctx) {
        ctx = {
          matterId,
          openArea: (areaId) => h().openArea(areaId),
          openItem: (kind, id, title) => h().openItem(kind, id, title),
          openWindow: (kind, id, title) => h().openWindow(kind, id, title),
          quickLook: (kind, id, title) => h().quickLook(kind, id, title),
          inspector,
          toggleInspector: () => h().toggleInspector(),
          setStatus: (text) => h().setStatus(key, text ?? null),
          can,
          readOnly,
          askAi: (question, focus) => h().askAi(question, focus),
        };
        made.set(key, ctx);
      }
      return ctx;
    };
    return { of };
  }, [matterId, inspector, can, readOnly]);
}
