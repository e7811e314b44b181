import { Info } from "lucide-react";
import type { ReactNode } from "react";

/** An information icon whose tooltip and accessible name are the hint. */
export function Hint({ text }: { text: string }) {
  return (
    <span className="hint" role="img" title={text} aria-label={text}>
      <Info />
    </span>
  );
}

export function Field({
  label,
  hint,
  children,
  wide,
}: {
  label: string;
  hint?: string;
  children: ReactNode;
  wide?: boolean;
}) {
  return (
    <label className={wide ? "form-field wide" : "form-field"}>
      <span className="label">
        {label}
        {hint && <Hint text={hint} />}
      </span>
      {children}
    </label>
  );
}

export function FormGrid({ children }: { children: ReactNode }) {
  return <div className="form-grid">{children}</div>;
}

interface TextInputProps {
  value: string;
  onChange: (text: string) => void;
  type?: string;
  placeholder?: string;
  mono?: boolean;
  /** The accessible name, for a field that stands outside a `Field`. */
  label?: string;
}

export function TextInput({
  value,
  onChange,
  type = "text",
  placeholder,
  mono,
  label,
}: TextInputProps) {
  return (
    <input
      className={mono ? "field mono" : "field"}
      aria-label={label}
      type={type}
      value={value}
      placeholder={placeholder}
      spellCheck={false}
      autoComplete="off"
      onChange={(event) => onChange(event.target.value)}
    />
  );
}

export function TextArea({
  value,
  onChange,
  placeholder,
  rows = 4,
}: {
  value: string;
  onChange: (text: string) => void;
  placeholder?: string;
  rows?: number;
}) {
  return (
    <textarea
      className="field"
      value={value}
      placeholder={placeholder}
      rows={rows}
      onChange={(event) => onChange(event.target.value)}
    />
  );
}

export function Select({
  value,
  onChange,
  options,
  label,
}: {
  value: string;
  onChange: (value: string) => void;
  options: { value: string; label: string }[];
  /** The accessible name, for a select that stands outside a `Field`. */
  label?: string;
}) {
  return (
    <select
      className="field"
      aria-label={label}
      value={value}
      onChange={(event) => onChange(event.target.value)}
    >
      {options.map((o) => (
        <option key={o.value} value={o.value}>
          {o.label}
        </option>
      ))}
    </select>
  );
}

/** A date as "YYYY-MM-DD" text. */
export function DateInput({
  value,
  onChange,
}: {
  value: string;
  onChange: (value: string) => void;
}) {
  return (
    <input
      className={value === "" ? "field empty" : "field"}
      type="date"
      value={value}
      onChange={(event) => onChange(event.target.value)}
    />
  );
}

export function Checkbox({
  checked,
  onChange,
  label,
}: {
  checked: boolean;
  onChange: (on: boolean) => void;
  label: ReactNode;
}) {
  return (
    <label className="check">
      <input
        type="checkbox"
        checked={checked}
        onChange={(event) => onChange(event.target.checked)}
      />
      {label}
    </label>
  );
}
