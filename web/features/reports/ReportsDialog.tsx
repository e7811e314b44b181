import { FileBarChart, History } from "lucide-react";
import { useState } from "react";
import type { AreaContext } from "../../shared/frame/areas";
import { Modal } from "../../shared/kit/Modal";
import { availableReports } from "./catalogue";
import "./reports.css";

const AUDIT = "audit";

/** The reports sheet: pick a report to open in a tab, or the audit log in its own window. */
export function ReportsDialog({
  ctx,
  onClose,
}: {
  ctx: AreaContext;
  onClose: () => void;
}) {
  const reports = availableReports(ctx.can);
  const canAudit = ctx.can("audit.read");
  const [picked, setPicked] = useState<string | null>(
    reports[0]?.key ?? (canAudit ? AUDIT : null),
  );

  const open = (key: string | null) => {
    if (key === null) return;
    if (key === AUDIT) ctx.openWindow("audit", "log", "Audit Log");
    else {
      const report = reports.find((r) => r.key === key);
      if (!report) return;
      ctx.openItem("report", report.key, report.title);
    }
    onClose();
  };

  const choices = [
    ...reports.map((r) => ({
      key: r.key,
      title: r.title,
      description: r.description,
      icon: <FileBarChart aria-hidden="true" />,
    })),
    ...(canAudit
      ? [
          {
            key: AUDIT,
            title: "Audit Log",
            description:
              "Who did what on this case, and when. Opens in its own window.",
            icon: <History aria-hidden="true" />,
          },
        ]
      : []),
  ];

  return (
    <Modal
      title="Reports"
      onCancel={onClose}
      onSubmit={() => open(picked)}
      submitLabel="Open"
      canSubmit={picked !== null}
    >
      {choices.length === 0 ? (
        <p>You can’t open reports on this case.</p>
      ) : (
        <div className="reports-list" role="listbox" aria-label="Reports">
          {choices.map((c) => (
            <div
              key={c.key}
              role="option"
              tabIndex={0}
              aria-selected={picked === c.key}
              className={
                picked === c.key ? "reports-choice on" : "reports-choice"
              }
              onClick={() => setPicked(c.key)}
              onDoubleClick={() => open(c.key)}
              onKeyDown={(event) => {
                if (event.key === " ") {
                  event.preventDefault();
                  setPicked(c.key);
                }
              }}
            >
              {c.icon}
              <div>
                <div className="reports-title">{c.title}</div>
                <div className="muted">{c.description}</div>
              </div>
            </div>
          ))}
        </div>
      )}
    </Modal>
  );
}
