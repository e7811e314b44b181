import { useEffect, useRef } from "react";
import { matterRoleLabels, type Matter } from "../../shared/contract/records";
import { errorText, showToast } from "../../shared/frame/toasts";
import { openCaseWindow } from "../../shared/frame/windows";

/** Opens the case in its window; a failure is told in a toast. */
export function openCase(matter: Matter) {
  openCaseWindow(matter).catch((failure: unknown) =>
    showToast(errorText(failure, "The case couldn’t be opened."), {
      tone: "error",
    }),
  );
}

/** One case of the list: picked on a press, opened on a double click. */
export function CaseRow({
  matter,
  selected,
  byFirm,
  onPick,
}: {
  matter: Matter;
  selected: boolean;
  byFirm: boolean;
  onPick(): void;
}) {
  const ref = useRef<HTMLDivElement>(null);
  useEffect(() => {
    if (selected) ref.current?.scrollIntoView?.({ block: "nearest" });
  }, [selected]);
  return (
    <div
      ref={ref}
      role="row"
      aria-selected={selected}
      data-id={matter.id}
      className={selected ? "case-row sel" : "case-row"}
      onMouseDown={onPick}
      onDoubleClick={() => openCase(matter)}
    >
      <div role="gridcell" className="case-cell">
        <div className="name">
          <span className="name-text" title={matter.name}>
            {matter.name}
          </span>
          {matter.closedAt && <span className="pill amber">Closed</span>}
        </div>
        <div className="caption" title={matter.caption}>
          {matter.caption}
        </div>
      </div>
      <div
        role="gridcell"
        className="mono"
        title={matter.caseNumber || undefined}
      >
        {matter.caseNumber || "—"}
      </div>
      <div role="gridcell">{matterRoleLabels[matter.role] ?? matter.role}</div>
      <div
        role="gridcell"
        title={(byFirm ? matter.firm.name : matter.court) || undefined}
      >
        {(byFirm ? matter.firm.name : matter.court) || "—"}
      </div>
    </div>
  );
}
