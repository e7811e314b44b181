import { Fragment, type ReactNode } from "react";

/** The right-hand panel; its text may be selected. */
export function Inspector({
  children,
  label = "Inspector",
}: {
  children: ReactNode;
  label?: string;
}) {
  return (
    <aside className="inspector selectable" aria-label={label}>
      {children}
    </aside>
  );
}

/** Shows nothing: the text it is given is not shown. */
export function EmptyInspector(_props: { text: string }) {
  return null;
}

export function InspectorHead({
  icon,
  title,
  sub,
}: {
  icon: ReactNode;
  title: ReactNode;
  sub?: ReactNode;
}) {
  return (
    <div className="head">
      <span className="icon">{icon}</span>
      <div>
        <h2>{title}</h2>
        {sub && <div className="sub">{sub}</div>}
      </div>
    </div>
  );
}

/** A definition list; a row whose value is null, absent or empty is left out. */
export function KeyValueList({ rows }: { rows: [string, ReactNode][] }) {
  return (
    <dl className="kv">
      {rows
        .filter(
          ([, value]) => value !== null && value !== undefined && value !== "",
        )
        .map(([label, value]) => (
          <Fragment key={label}>
            <dt>{label}</dt>
            <dd>{value}</dd>
          </Fragment>
        ))}
    </dl>
  );
}

export function InspectorSection({
  title,
  count,
  children,
}: {
  title: string;
  count?: number;
  children: ReactNode;
}) {
  return (
    <section>
      <div className="section-title">
        {title}
        {count !== undefined && <span className="pill brand">{count}</span>}
      </div>
      <div className="section">{children}</div>
    </section>
  );
}

export function LinkRow({
  icon,
  label,
  detail,
  onClick,
}: {
  icon: ReactNode;
  label: ReactNode;
  detail?: ReactNode;
  onClick?: () => void;
}) {
  const inner = (
    <>
      {icon}
      <span className="label">{label}</span>
      {detail && <span className="detail">{detail}</span>}
    </>
  );
  return onClick ? (
    <button type="button" className="link-row" onClick={onClick}>
      {inner}
    </button>
  ) : (
    <div className="link-row">{inner}</div>
  );
}

export function Prose({ children }: { children: ReactNode }) {
  return <div className="prose">{children}</div>;
}
