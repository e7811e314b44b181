// The reports as they join the registry: item kinds only, no page of their own.
import type { AreaModule } from "../../shared/frame/areas";
import { AuditView, ReportView } from "./ReportView";
import "./composerDocx";

export const reportsModule: AreaModule = {
  reports: { items: { report: ReportView, audit: AuditView } },
};
