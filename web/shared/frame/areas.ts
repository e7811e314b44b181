// What the case and item windows share with the area pages: the navigator's table of areas, the
// rule that hides areas, the context handed to every page and item view, the registry through
// which area modules plug in, the read-only rule and the read-in requests.
import {
  BookOpen,
  Briefcase,
  CalendarClock,
  Clock,
  FileSearch,
  FileStack,
  FileText,
  Gavel,
  LayoutDashboard,
  ListChecks,
  Mail,
  Network,
  PenLine,
  Receipt,
  Scale,
  ScrollText,
  Send,
  SearchX,
  ShieldAlert,
  Sparkles,
  SquareUser,
  Users,
  Wallet,
  type LucideIcon,
} from "lucide-react";
import type { ComponentType } from "react";
import type { MatterStanding } from "../contract/records";
import { formatDate } from "./format";
import { createStore } from "./store";

export const navGroups = ["Case", "Proof", "Discovery", "Work"] as const;
export type NavGroup = (typeof navGroups)[number];

export const navGroupIcons: Record<NavGroup, LucideIcon> = {
  Case: Briefcase,
  Proof: FileStack,
  Discovery: FileSearch,
  Work: PenLine,
};

/** The badges of a case that the navigator shows. */
export type BadgeKey =
  "evidence" | "unresolved" | "gaps" | "affidavits" | "review";

export interface NavArea {
  id: string;
  label: string;
  web: string;
  group: NavGroup;
  icon: LucideIcon;
  count?: BadgeKey;
  phase: number;
  /** Any one of these capabilities suffices. */
  needs?: readonly string[];
}

function area(
  id: string,
  label: string,
  group: NavGroup,
  web: string,
  icon: LucideIcon,
  phase: number,
  extra: Pick<NavArea, "count" | "needs"> = {},
): NavArea {
  return { id, label, web, group, icon, phase, ...extra };
}

/** The areas in the order of the navigator and of the search palette. */
export const navAreas: readonly NavArea[] = [
  area("overview", "Overview", "Case", "/case", LayoutDashboard, 1),
  area("counts", "Counts", "Case", "/counts", Gavel, 2),
  area("facts", "Facts", "Case", "/facts", ListChecks, 2),
  area("issues", "Issues", "Case", "/issues", Scale, 2),
  area(
    "contradictions",
    "Contradictions",
    "Case",
    "/contradictions",
    ShieldAlert,
    2,
  ),
  area("review", "Review queue", "Case", "/issues/suggestions", Sparkles, 3, {
    count: "review",
    needs: ["ai.query"],
  }),
  area("evidence", "Evidence", "Proof", "/evidence", FileText, 1, {
    count: "evidence",
  }),
  area("witnesses", "Witnesses", "Proof", "/witnesses", SquareUser, 2),
  area("people", "People", "Proof", "/people", Users, 2, {
    count: "unresolved",
  }),
  area("affidavits", "Affidavits", "Proof", "/affidavits", ScrollText, 2, {
    count: "affidavits",
  }),
  area("timeline", "Timeline", "Proof", "/timeline", CalendarClock, 2),
  area("transactions", "Transactions", "Proof", "/transactions", Receipt, 2),
  area("damages", "Damages", "Proof", "/damages", Wallet, 2),
  area("graph", "Case graph", "Proof", "/graph", Network, 2),
  area("gaps", "Gaps", "Discovery", "/discovery", SearchX, 2, {
    count: "gaps",
  }),
  area("requests", "Requests", "Discovery", "/discovery/requests", Send, 2),
  area("disclosures", "Disclosures", "Discovery", "/disclosures", Mail, 2),
  area("productions", "Productions", "Discovery", "/productions", FileStack, 2),
  area("pleadings", "Pleadings", "Discovery", "/pleadings", Gavel, 2),
  area("composer", "Composer", "Work", "/composer", PenLine, 4, {
    needs: ["composer.read", "composer.review"],
  }),
  area("authority", "Authority", "Work", "/authority", BookOpen, 2, {
    needs: ["authority.read"],
  }),
  area("time", "Time", "Work", "/time", Clock, 3, { needs: ["time.record"] }),
];

export type AreaId = string;

/** The navigator row of an area id, or undefined for an id that is not one. */
export function findNavArea(areaId: AreaId): NavArea | undefined {
  return navAreas.find((row) => row.id === areaId);
}

/** Hidden when its path is, or lies under, one the case's practice puts outside; else by capability. */
export function areaVisible(
  row: Pick<NavArea, "web" | "needs">,
  can: (capability: string) => boolean,
  outside: readonly string[] = [],
): boolean {
  if (
    outside.some((path) => row.web === path || row.web.startsWith(`${path}/`))
  )
    return false;
  return (
    !row.needs || row.needs.length === 0 || row.needs.some((name) => can(name))
  );
}

/** Focus of the Ask AI panel: what the question is about. */
export interface AskAiFocus {
  personId?: string;
  countId?: string;
  evidenceId?: string;
  factId?: string;
  label: string;
}

/** The whole interface between a window and an area page or item view. */
export interface AreaContext {
  matterId: string;
  openArea(areaId: AreaId): void;
  openItem(kind: string, id: string, title: string): void;
  openWindow(kind: string, id: string, title: string): void;
  quickLook(kind: string, id: string, title: string): void;
  /** Whether item inspectors are shown; one switch for the whole window. */
  inspector: boolean;
  toggleInspector(): void;
  /** This context's text for the status bar; each context keeps its own. */
  setStatus(text: string | null): void;
  can(capability: string): boolean;
  readOnly: boolean;
  askAi(question: string, focus: AskAiFocus | null): void;
}

export type ItemMode = "tab" | "window" | "compact";

export interface AreaPageProps {
  ctx: AreaContext;
}

export interface ItemViewProps {
  ctx: AreaContext;
  id: string;
  mode: ItemMode;
}

export interface AreaEntry {
  List?: ComponentType<AreaPageProps>;
  items?: Record<string, ComponentType<ItemViewProps>>;
}

/** What one area module registers: area id (or "reports") → its page and item views. */
export type AreaModule = Record<string, AreaEntry>;

/** The modules in registry order; earlier modules win for a kind registered twice. */
export type AreaRegistry = readonly AreaModule[];

let installed: AreaRegistry = [];

/**
 * Makes `modules` the registry that the lookups below read. The registry file calls this once;
 * keeping the modules out of this file lets an area module import from it without a cycle.
 */
export function installAreaRegistry(modules: AreaRegistry): void {
  installed = modules;
}

/** The registry entry of an area, or undefined when no module registers it. */
export function findAreaModule(
  areaId: string,
  registry: AreaRegistry = installed,
): AreaEntry | undefined {
  for (const module of registry) {
    if (Object.hasOwn(module, areaId)) return module[areaId];
  }
  return undefined;
}

/** The first item view registered for `kind`, in registry order; undefined when none is. */
export function findItemView(
  kind: string,
  registry: AreaRegistry = installed,
): ComponentType<ItemViewProps> | undefined {
  for (const module of registry) {
    for (const entry of Object.values(module)) {
      if (entry.items && Object.hasOwn(entry.items, kind))
        return entry.items[kind];
    }
  }
  return undefined;
}

/** The read-only banner's text for a case's standing; null when the case may be changed. */
export function standingBanner(standing: MatterStanding): string | null {
  if (standing.suspended) return "Firm suspended · read-only";
  if (standing.firm === "read-only") {
    return standing.readOnlyUntil
      ? `Read-only until ${formatDate(standing.readOnlyUntil)} · export your case`
      : "Read-only";
  }
  if (standing.firm === "closed") return "Firm closed · read-only";
  if (standing.closed) return "Case closed · read-only";
  if (standing.moduleHeld) return null;
  return "Practice module ended · read-only";
}

/** A case is read-only once it has loaded and its standing gives a banner. */
export function isReadOnly(standing: MatterStanding | undefined): boolean {
  return standing !== undefined && standingBanner(standing) !== null;
}

/** Whether this case can read in a pleading; the case window publishes it, areas read it. */
export const readInAvailable = createStore<boolean>(false);

const PLEADING_TYPES = new Set([
  "application/pdf",
  "application/msword",
  "application/vnd.openxmlformats-officedocument.wordprocessingml.document",
]);

/** Whether a pleading can be read from a document of this media type (a PDF or Word file). */
export const readsAsPleading = (mimeType: string | null | undefined) =>
  PLEADING_TYPES.has(mimeType ?? "");

export type ReadInRequest =
  null | "choose" | { evidenceId: string; title: string };

/** A read-in the areas asked for; the case window consumes it. */
export const readInRequest = createStore<ReadInRequest>(null);

/** Asks the case window to read in an evidence item ("<code> · <title>" as its title). */
export function requestReadIn(evidenceId: string, title: string): void {
  readInRequest.set({ evidenceId, title });
}

/** Asks the case window to let the user choose the pleading to read in. */
export function requestReadInChoice(): void {
  readInRequest.set("choose");
}
