import { Briefcase, FileText, Search } from "lucide-react";
import { useEffect, useMemo, useRef, useState } from "react";
import type { Matter } from "../../shared/contract/records";
import { visibleAreas } from "./navigatorLogic";
import {
  paletteResults,
  type PaletteEvidence,
  type PaletteRow,
} from "./paletteLogic";
import { stepHighlight, useEscapeLayer } from "./useEscapeLayer";

interface Props {
  evidence: readonly PaletteEvidence[];
  matters: readonly Matter[];
  currentMatterId: string;
  can: (capability: string) => boolean;
  outside: readonly string[];
  onClose: () => void;
  onGo: (areaId: string) => void;
  onEvidence: (row: PaletteEvidence) => void;
  onCase: (matter: Matter) => void;
}

const rowKey = (row: PaletteRow) =>
  row.kind === "area"
    ? `a:${row.area.id}`
    : row.kind === "evidence"
      ? `e:${row.row.id}`
      : `c:${row.matter.id}`;

/** "Search this case": areas to go to, evidence rows and other cases. */
export function SearchPalette({
  evidence,
  matters,
  currentMatterId,
  can,
  outside,
  onClose,
  onGo,
  onEvidence,
  onCase,
}: Props) {
  const [query, setQuery] = useState("");
  const [highlight, setHighlight] = useState(0);
  const results = useRef<HTMLDivElement>(null);

  const visible = useMemo(() => visibleAreas(can, outside), [can, outside]);
  const groups = useMemo(
    () => paletteResults(query, visible, evidence, matters, currentMatterId),
    [query, visible, evidence, matters, currentMatterId],
  );
  const flat = groups.flatMap((g) => g.rows);

  useEscapeLayer(onClose);

  useEffect(() => {
    results.current
      ?.querySelector(".row.on")
      ?.scrollIntoView?.({ block: "nearest" });
  }, [highlight, query]);

  const pick = (row: PaletteRow | undefined) => {
    if (!row) return;
    onClose();
    if (row.kind === "area") onGo(row.area.id);
    else if (row.kind === "evidence") onEvidence(row.row);
    else onCase(row.matter);
  };

  let index = 0;
  return (
    <div
      className="scrim palette-scrim"
      onMouseDown={(event) => {
        if (event.target === event.currentTarget) onClose();
      }}
    >
      <div className="palette" role="dialog" aria-label="Search this case">
        <label className="palette-field">
          <Search aria-hidden="true" />
          <input
            autoFocus
            aria-label="Search this case"
            placeholder="Go to, evidence code or title, another case"
            spellCheck={false}
            autoComplete="off"
            value={query}
            role="combobox"
            aria-expanded="true"
            aria-controls="palette-results"
            aria-activedescendant={
              flat[highlight] ? `palette-${rowKey(flat[highlight])}` : undefined
            }
            onChange={(event) => {
              setQuery(event.target.value);
              setHighlight(0);
            }}
            onKeyDown={(event) => {
              if (event.key === "Enter") pick(flat[highlight]);
              else if (!stepHighlight(event.key, flat.length, setHighlight))
                return;
              event.preventDefault();
            }}
          />
        </label>
        <div
          ref={results}
          className="results"
          id="palette-results"
          role="listbox"
          aria-label="Results"
        >
          {flat.length === 0 && <div className="nothing">No matches</div>}
          {groups.map((group) => (
            <div key={group.title} role="group" aria-label={group.title}>
              <div className="grp" aria-hidden="true">
                {group.title}
              </div>
              {group.rows.map((row) => {
                const at = index++;
                return (
                  <div
                    key={rowKey(row)}
                    id={`palette-${rowKey(row)}`}
                    role="option"
                    aria-selected={at === highlight}
                    className={at === highlight ? "row on" : "row"}
                    onMouseMove={() => at !== highlight && setHighlight(at)}
                    onMouseDown={(event) => event.preventDefault()}
                    onClick={() => pick(row)}
                  >
                    <PaletteRowBody row={row} />
                  </div>
                );
              })}
            </div>
          ))}
        </div>
      </div>
    </div>
  );
}

function PaletteRowBody({ row }: { row: PaletteRow }) {
  if (row.kind === "area") {
    const Icon = row.area.icon;
    return (
      <>
        <Icon aria-hidden="true" />
        <span className="label">{row.area.label}</span>
      </>
    );
  }
  if (row.kind === "evidence") {
    return (
      <>
        <FileText aria-hidden="true" />
        <span className="mono">{row.row.code}</span>
        <span className="label">{row.row.title}</span>
      </>
    );
  }
  return (
    <>
      <Briefcase aria-hidden="true" />
      <span className="label">{row.matter.name}</span>
      {row.matter.caseNumber && (
        <span className="hint">{row.matter.caseNumber}</span>
      )}
    </>
  );
}
