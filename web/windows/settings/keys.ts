// Query keys of the settings window, one factory so invalidation can target a family.
export const settingsKeys = {
  account: ["settings", "account"] as const,
  devices: ["settings", "devices"] as const,
  filesSettingsAll: ["files-settings"] as const,
  filesSettings: (id: string) => ["files-settings", id] as const,
  driveStatus: (root: string) => ["drive-status", root] as const,
  firmAll: ["firm"] as const,
  firmDetails: (id: string) => ["firm", "details", id] as const,
  firmPeople: (id: string) => ["firm", "people", id] as const,
  firmSeats: (id: string) => ["firm", "seats", id] as const,
  firmScreens: (id: string) => ["firm", "screens", id] as const,
  firmScreenDocs: (id: string) => ["firm", "screen-docs", id] as const,
  firmAiUsage: (id: string) => ["firm", "ai-usage", id] as const,
  integrations: ["integrations"] as const,
};
