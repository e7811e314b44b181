import type { ReactNode } from "react";
import { DataTable, type DataTableProps } from "../../shared/kit/DataTable";
import { AdminPill, PrefsSection } from "./widgets";

/**
 * A section over a list the firm manages: the heading with its actions for whoever may take
 * them (else who sets it), the list, and the section's dialogs.
 */
export function ListSection<R>({
  title,
  canManage,
  actions,
  dialogs,
  ...table
}: DataTableProps<R> & {
  title: string;
  canManage: boolean;
  actions: ReactNode;
  dialogs: ReactNode;
}) {
  return (
    <PrefsSection
      title={title}
      extra={
        canManage ? <span className="inline">{actions}</span> : <AdminPill />
      }
    >
      <div className="prefs-list" style={{ maxHeight: 240 }}>
        <DataTable {...table} />
      </div>
      {dialogs}
    </PrefsSection>
  );
}
