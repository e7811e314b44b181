// An item of a case on its own: the view its area registered, in a window of its own.
import { FileQuestion } from "lucide-react";
import { useEffect, useMemo, useRef, useState } from "react";
import "./item.css";
import { useMatter } from "../../shared/contract/matter";
import type { QuickLookTarget } from "../../features/quicklook/QuickLook";
import {
  closeThisWindow,
  readWindowTitle,
} from "../../shared/frame/windowSelf";
import {
  findItemView,
  isReadOnly,
  type AreaContext,
} from "../../shared/frame/areas";
import { focusOpened } from "../../shared/kit/focus";
import { useMenuCommand } from "../../shared/frame/menu";
import { Notices } from "../../shared/frame/Notices";
import { later } from "../../shared/frame/later";
import { isMac } from "../../shared/frame/platform";
import { setTheme } from "../../shared/frame/prefs";
import { errorText, showToast } from "../../shared/frame/toasts";
import { redoLast, undoLast } from "../../shared/frame/undo";
import { openItemWindow } from "../../shared/frame/windows";
import { IdleWatch } from "../../features/session/IdleWatch";

// Quick look is not on the first screen: its code loads when it first opens.
const QuickLook = later(() =>
  import("../../features/quicklook/QuickLook").then((m) => m.QuickLook),
);

/** The item window's context: items open in further windows; no tabs, status bar or Ask AI here. */
export function itemWindowContext(
  matterId: string,
  capabilities: readonly string[] | undefined,
  standingReadOnly: boolean,
  inspector: boolean,
  toggleInspector: () => void,
  quickLook: (target: QuickLookTarget) => void,
): AreaContext {
  const openWindow = (kind: string, id: string, title: string) =>
    void openItemWindow(matterId, kind, id, title).catch((failure: unknown) =>
      showToast(errorText(failure, "The window couldn’t be opened."), {
        tone: "error",
      }),
    );
  return {
    matterId,
    openArea: () => {},
    openItem: openWindow,
    openWindow,
    quickLook: (kind, id, title) => quickLook({ kind, id, title }),
    inspector,
    toggleInspector,
    setStatus: () => {},
    can: (name) => capabilities?.includes(name) ?? false,
    readOnly: standingReadOnly,
    askAi: () => void showToast("Ask AI is in the case window"),
  };
}

export function ItemWindow({
  matterId,
  kind,
  id,
}: {
  matterId: string;
  kind: string;
  id: string;
}) {
  const matter = useMatter(matterId, false);
  const [title, setTitle] = useState<string | null>(null);
  const [inspector, setInspector] = useState(true);
  const [target, setTarget] = useState<QuickLookTarget | null>(null);
  const View = findItemView(kind);
  const detail = matter.data;

  // The window was opened to read its item: the keyboard starts there (PageDown scrolls it).
  const content = useRef<HTMLElement>(null);
  useEffect(() => {
    if (content.current) focusOpened(content.current, "item");
  }, []);

  useEffect(() => {
    let gone = false;
    void readWindowTitle().then((text) => !gone && setTitle(text));
    return () => {
      gone = true;
    };
  }, []);

  const capabilities = detail?.capabilities;
  const readOnly = isReadOnly(detail?.standing);
  const ctx = useMemo(
    () =>
      itemWindowContext(
        matterId,
        capabilities,
        readOnly,
        inspector,
        () => setInspector((v) => !v),
        setTarget,
      ),
    [matterId, capabilities, readOnly, inspector],
  );

  useMenuCommand((menuId) => {
    if (menuId === "file.close_tab" || menuId === "file.close_window")
      closeThisWindow();
    else if (menuId === "view.inspector") setInspector((v) => !v);
    else if (menuId === "edit.undo") void undoLast();
    else if (menuId === "edit.redo") void redoLast();
    else if (menuId === "view.theme.system") setTheme("system");
    else if (menuId === "view.theme.light") setTheme("light");
    else if (menuId === "view.theme.dark") setTheme("dark");
  });

  return (
    <div className="window item-window">
      <header
        className={
          isMac ? "titlebar case-titlebar mac" : "titlebar case-titlebar"
        }
      >
        <h1 className="title">
          {title ?? ""}
          {detail && <span className="sub"> — {detail.name}</span>}
        </h1>
      </header>
      <main className="tab-body" tabIndex={-1} ref={content}>
        {View ? (
          <View ctx={ctx} id={id} mode="window" />
        ) : (
          <div className="empty">
            <FileQuestion aria-hidden="true" />
            <p>Can’t open this item</p>
          </div>
        )}
      </main>
      {target && (
        <QuickLook target={target} ctx={ctx} onClose={() => setTarget(null)} />
      )}
      <Notices />
      <IdleWatch />
    </div>
  );
}
