// The settings window's panes, in toolbar order.
export const paneKeys = [
  "general",
  "account",
  "security",
  "devices",
  "firm",
  "files",
  "ai",
  "connections",
] as const;
export type PaneKey = (typeof paneKeys)[number];

export const paneLabels: Record<PaneKey, string> = {
  general: "General",
  account: "Account",
  security: "Security",
  devices: "Devices",
  firm: "Firm",
  files: "Files",
  ai: "AI",
  connections: "Connections",
};

/** The pane asked for in the query string; anything unknown opens General. */
export function paneOf(asked: string | null): PaneKey {
  return paneKeys.find((key) => key === asked) ?? "general";
}
