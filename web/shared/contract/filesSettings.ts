// The case's file settings (where files go, whether the firm drive and local AI are allowed), as
// the status bar, the evidence dialog and the settings window read and change them.
import {
  mutationOptions,
  queryOptions,
  type QueryClient,
} from "@tanstack/react-query";
import { apiGet, apiSend, matterPath } from "./api";
import { FilesSettingsSchema, type FilesSettings } from "./records";

/** The case's file settings. */
export function getFilesSettings(matterId: string): Promise<FilesSettings> {
  return apiGet(matterPath(matterId, "/files-settings"), FilesSettingsSchema);
}

/** Saves only the changed members and answers the settings as stored. */
export function saveFilesSettings(
  matterId: string,
  changes: Partial<FilesSettings>,
): Promise<FilesSettings> {
  return apiSend(
    "PATCH",
    matterPath(matterId, "/files-settings"),
    changes,
    FilesSettingsSchema,
  );
}

export const filesSettingsQuery = (matterId: string) =>
  queryOptions({
    queryKey: ["files-settings", matterId] as const,
    queryFn: () => getFilesSettings(matterId),
  });

/**
 * Saves changes to the case's file settings. The stored answer shows at once; every case's
 * settings are read again, since some are the firm's and reach its other cases too.
 */
export const saveFilesSettingsMutation = (
  client: QueryClient,
  matterId: string,
) =>
  mutationOptions({
    mutationFn: (changes: Partial<FilesSettings>) =>
      saveFilesSettings(matterId, changes),
    onSuccess: (answer) => {
      client.setQueryData(filesSettingsQuery(matterId).queryKey, answer);
      void client.invalidateQueries({ queryKey: ["files-settings"] });
    },
  });
