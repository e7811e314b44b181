// The settings window's own pieces: rows with a label and a hint, switches, radio groups and
// section headings.
import { useRef, type KeyboardEvent, type ReactNode } from "react";
import { Hint } from "../../shared/kit/fields";

/** A labelled row; the hint is an information icon whose tooltip and accessible name it is. */
export function PrefsRow({
  label,
  hint,
  children,
}: {
  label: string;
  hint?: string;
  children?: ReactNode;
}) {
  return (
    <div className="prefs-row">
      <div className="lab">
        {label}
        {hint && <Hint text={hint} />}
      </div>
      <div className="ctl">{children}</div>
    </div>
  );
}

/** A section of a pane: a heading line with optional extras at its right, then its rows. */
export function PrefsSection({
  title,
  extra,
  children,
}: {
  title: ReactNode;
  extra?: ReactNode;
  children?: ReactNode;
}) {
  return (
    <section className="prefs-section">
      <div className="prefs-section-head">
        <h2>{title}</h2>
        {extra}
      </div>
      {children}
    </section>
  );
}

export function ToggleSwitch({
  on,
  onChange,
  disabled,
  label,
}: {
  on: boolean;
  onChange: (on: boolean) => void;
  disabled?: boolean;
  label: string;
}) {
  return (
    <button
      type="button"
      role="switch"
      aria-checked={on}
      aria-label={label}
      className={on ? "switch on" : "switch"}
      disabled={disabled}
      onClick={() => onChange(!on)}
    />
  );
}

export interface RadioOption<V extends string> {
  value: V;
  label: string;
}

/**
 * A radio group of buttons rather than radio inputs: the undo shortcut inside an input undoes the
 * input's own text, not the change. Arrow keys move the choice, as in any radio group.
 */
export function RadioGroup<V extends string>({
  label,
  value,
  options,
  onChange,
  onStep,
  disabled,
}: {
  label: string;
  value: V;
  options: readonly RadioOption<V>[];
  onChange: (value: V) => void;
  /** An arrow key's step through the choices, when it is not yet a choice; else onChange. */
  onStep?: (value: V) => void;
  disabled?: boolean;
}) {
  const group = useRef<HTMLDivElement>(null);
  const onKeyDown = (event: KeyboardEvent) => {
    const step =
      event.key === "ArrowRight" || event.key === "ArrowDown"
        ? 1
        : event.key === "ArrowLeft" || event.key === "ArrowUp"
          ? -1
          : 0;
    if (step === 0 || disabled) return;
    event.preventDefault();
    const at = options.findIndex((o) => o.value === value);
    const next = (at + step + options.length) % options.length;
    (onStep ?? onChange)(options[next]!.value);
    group.current?.querySelectorAll<HTMLElement>("[role=radio]")[next]?.focus();
  };
  return (
    <div
      ref={group}
      className="radios segmented"
      role="radiogroup"
      aria-label={label}
      aria-disabled={disabled}
      onKeyDown={onKeyDown}
    >
      {options.map((o) => {
        const on = o.value === value;
        return (
          <button
            key={o.value}
            type="button"
            role="radio"
            aria-checked={on}
            tabIndex={on ? 0 : -1}
            className={on ? "radio on" : "radio"}
            disabled={disabled}
            onClick={() => !on && onChange(o.value)}
          >
            {o.label}
          </button>
        );
      })}
    </div>
  );
}

/** The muted one-liners a pane shows instead of its content. */
export function PaneNote({ children }: { children: ReactNode }) {
  return <div className="prefs-note muted">{children}</div>;
}

/** After a section's heading when the user may not take its actions. */
export function AdminPill() {
  return <span className="pill slate">Set by an administrator</span>;
}
