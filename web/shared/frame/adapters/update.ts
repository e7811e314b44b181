// Shell adapter: the update facility. A check answers an update object, or null when the
// program is up to date.
import { listen, shellCall } from "../../contract/bridge";
import { lazySchema } from "../../contract/lazySchema";
import { loadSchemaLibrary } from "../../contract/schemaLibrary";

const FoundSchema = lazySchema((z) =>
  z.looseObject({
    version: z.string(),
    date: z.string().nullish(),
    notes: z.string().nullish(),
  }),
);
const ProgressSchema = lazySchema((z) =>
  z.object({
    downloaded: z.number(),
    total: z.number().nullish(),
  }),
);

export interface Update {
  version: string;
  date: string | null;
  notes: string | null;
  /** Downloads, verifies and installs; `onProgress` hears the bytes as they arrive. */
  downloadAndInstall(
    onProgress?: (downloaded: number, total: number | null) => void,
  ): Promise<void>;
}

export async function check(): Promise<Update | null> {
  const [answer] = await Promise.all([
    shellCall("update.check"),
    loadSchemaLibrary(), // so the progress below is checked at once too
  ]);
  const found = FoundSchema.nullable().parse(answer);
  if (!found) return null;
  return {
    version: found.version,
    date: found.date ?? null,
    notes: found.notes ?? null,
    async downloadAndInstall(onProgress) {
      const stop = await listen("update-progress", (payload) => {
        const progress = ProgressSchema.safeParse(payload);
        if (progress.success)
          onProgress?.(progress.data.downloaded, progress.data.total ?? null);
      });
      try {
        await shellCall("update.downloadAndInstall");
      } finally {
        stop();
      }
    },
  };
}
