import { z } from "../../shared/contract/zod";
import { inShell } from "../../shared/contract/bridge";
import { loadDialog } from "../../shared/frame/shellAdapters";

/** The one filter a pleading is chosen with. */
export const PLEADING_FILTER = {
  name: "Pleading",
  extensions: ["pdf", "docx", "doc"],
};

/** A single pleading chosen in the open dialog, or null (always null outside the shell). */
export async function pickPleadingFile(
  filter = PLEADING_FILTER,
): Promise<string | null> {
  if (!inShell) return null;
  const { open } = await loadDialog();
  const picked = z.union([z.string(), z.array(z.string()), z.null()]).parse(
    (await open({
      multiple: false,
      directory: false,
      filters: [filter],
      title: "Choose the Pleading",
      acceptLabel: "Read In",
    })) ?? null,
  );
  if (picked === null) return null;
  return typeof picked === "string" ? picked : (picked[0] ?? null);
}

/** The last part of a path, by either separator. */
export const fileNameOf = (path: string): string =>
  path.split(/[\\/]/).pop() ?? path;
