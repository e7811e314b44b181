// Whether a case folder on this computer can be reached, and how full it is, as the status bar
// and the settings window ask it.
import { queryOptions } from "@tanstack/react-query";
import { inShell, invoke } from "./bridge";
import { isAppError } from "./errors";
import { DriveStatusSchema, type DriveStatus } from "./intake";
import { loadSchemaLibrary } from "./schemaLibrary";

const unreachable = (): DriveStatus => ({
  online: false,
  writable: false,
  files: 0,
  bytes: 0,
});

/** The folder's status; a root not allowed in this run reads as unreachable. */
export async function caseFolderStatus(root: string): Promise<DriveStatus> {
  if (!inShell) return unreachable();
  try {
    const [answer] = await Promise.all([
      invoke("drive_status", { root }),
      loadSchemaLibrary(),
    ]);
    return DriveStatusSchema.parse(answer);
  } catch (error) {
    if (isAppError(error) && error.code === "not_chosen") return unreachable();
    throw error;
  }
}

/** The folder's status; the callers enable it only for a folder that is set. */
export const driveStatusQuery = (root: string) =>
  queryOptions({
    queryKey: ["drive-status", root] as const,
    queryFn: () => caseFolderStatus(root),
  });
