import { CircleAlert } from "lucide-react";
import type { ReactNode } from "react";
import type { ItemMode } from "../frame/areas";
import { KeyValueList } from "./Inspector";
import { errorText } from "../frame/toasts";
import "./areaPages.css";

interface Props {
  mode: ItemMode;
  icon: ReactNode;
  title: ReactNode;
  sub?: ReactNode;
  rows: [string, ReactNode][];
  children?: ReactNode;
}

/** An item's page: its heading, its facts and any actions; tighter in the quick look. */
export function ItemView({ mode, icon, title, sub, rows, children }: Props) {
  return (
    <article
      className={
        mode === "compact"
          ? "item-view compact selectable"
          : "item-view selectable"
      }
    >
      <div className="head">
        <span className="icon">{icon}</span>
        <div>
          <h1>{title}</h1>
          {sub && <div className="muted">{sub}</div>}
        </div>
      </div>
      <KeyValueList rows={rows} />
      {children}
    </article>
  );
}

/** What an item view shows while its record loads, when it failed, or when it is gone. */
export function ItemState({
  loading,
  error,
  missing,
}: {
  loading: boolean;
  error: unknown;
  missing: string;
}) {
  if (loading) return <div className="empty">Loading…</div>;
  return (
    <div className="empty" role="alert">
      <CircleAlert aria-hidden="true" />
      <span>{error ? errorText(error, missing) : missing}</span>
    </div>
  );
}
