import { Briefcase, Check, X } from "lucide-react";
import { useEffect, useMemo, useRef, useState } from "react";
import { createPortal } from "react-dom";
import { matterRoleLabels, type Matter } from "../../shared/contract/records";
import { switchCaseRows } from "./paletteLogic";
import { stepHighlight, useEscapeLayer } from "./useEscapeLayer";

interface Props {
  matters: readonly Matter[];
  currentMatterId: string;
  onClose: () => void;
  onCase: (matter: Matter) => void;
  onAll: () => void;
}

/** Picks another case: open ones first, filtered by name, caption, number or court. */
export function SwitchCaseDialog({
  matters,
  currentMatterId,
  onClose,
  onCase,
  onAll,
}: Props) {
  const [filter, setFilter] = useState("");
  const [highlight, setHighlight] = useState(0);
  const list = useRef<HTMLDivElement>(null);
  const rows = useMemo(
    () => switchCaseRows(matters, filter),
    [matters, filter],
  );

  useEscapeLayer(onClose);

  useEffect(() => {
    list.current
      ?.querySelector(".pick-row.on")
      ?.scrollIntoView?.({ block: "nearest" });
  }, [highlight]);

  const pick = (matter: Matter | undefined) => {
    if (!matter) return;
    onClose();
    if (matter.id !== currentMatterId) onCase(matter);
  };

  return createPortal(
    <div
      className="modal-scrim"
      onMouseDown={(event) => {
        if (event.target === event.currentTarget) onClose();
      }}
    >
      <div
        className="modal dialog switch-case"
        role="dialog"
        aria-label="Switch case"
      >
        <div className="dialog-head">
          <Briefcase aria-hidden="true" />
          <h2>Switch Case</h2>
          <button
            type="button"
            className="icon-btn"
            aria-label="Close"
            onClick={onClose}
          >
            <X />
          </button>
        </div>
        <div className="switch-filter">
          <input
            className="field"
            autoFocus
            aria-label="Filter cases"
            placeholder="Filter cases"
            spellCheck={false}
            autoComplete="off"
            value={filter}
            onChange={(event) => {
              setFilter(event.target.value);
              setHighlight(0);
            }}
            onKeyDown={(event) => {
              if (event.key === "Enter") pick(rows[highlight]);
              else if (!stepHighlight(event.key, rows.length, setHighlight))
                return;
              event.preventDefault();
              event.stopPropagation();
            }}
          />
        </div>
        <div ref={list} className="case-list" role="listbox" aria-label="Cases">
          {rows.length === 0 && <div className="nothing">No cases</div>}
          {rows.map((m, i) => {
            const second = [m.caseNumber, m.court]
              .filter((v): v is string => !!v)
              .join(" · ");
            return (
              <div
                key={m.id}
                role="option"
                aria-selected={i === highlight}
                className={i === highlight ? "pick-row on" : "pick-row"}
                onMouseMove={() => i !== highlight && setHighlight(i)}
                onClick={() => pick(m)}
              >
                <span className="tick">
                  {m.id === currentMatterId && (
                    <Check aria-label="Current case" />
                  )}
                </span>
                <span className="what">
                  <span className="name">
                    {m.name}
                    {m.closedAt && <span className="pill slate">Closed</span>}
                  </span>
                  {second && <span className="second">{second}</span>}
                </span>
                <span className="role">
                  {matterRoleLabels[m.role] ?? m.role}
                </span>
              </div>
            );
          })}
        </div>
        <div className="dialog-foot">
          <button
            type="button"
            className="btn secondary"
            onClick={() => {
              onClose();
              onAll();
            }}
          >
            All Cases
          </button>
          <span className="gap" />
          <button type="button" className="btn quiet" onClick={onClose}>
            Cancel
          </button>
          <button
            type="button"
            className="btn"
            disabled={!rows[highlight]}
            onClick={() => pick(rows[highlight])}
          >
            Open
          </button>
        </div>
      </div>
    </div>,
    document.body,
  );
}
