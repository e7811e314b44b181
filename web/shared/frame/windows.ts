// The window, sign-in and save commands, each with its answer for a plain browser.
import { invoke } from "../contract/bridge";
import { loadSchemaLibrary } from "../contract/schemaLibrary";
import { getServer } from "../contract/settings";
import type { DialogFilter } from "./adapters/dialog";
import { browserNav } from "./browser";
import { inShell } from "./platform";
import { loadDialog } from "./shellAdapters";

export const auth = {
  /** True when a saved session was restored. */
  restore: async (): Promise<boolean> =>
    (await invoke("auth_restore", { server: getServer() })) === true,
  signIn: (): Promise<null> => invoke("auth_sign_in", { server: getServer() }),
  signOut: (): Promise<null> => invoke("auth_sign_out"),
};

/** Opens or focuses the case's window; outside the shell this tab becomes the case window. */
export async function openCaseWindow(matter: {
  id: string;
  name: string;
}): Promise<void> {
  if (inShell) {
    await invoke("open_case", { matterId: matter.id, title: matter.name });
    return;
  }
  browserNav.assign(`?view=case&matter=${encodeURIComponent(matter.id)}`);
}

/** Shows the cases window; outside the shell this tab becomes the main window. */
export async function showCasesWindow(): Promise<void> {
  if (inShell) {
    await invoke("show_cases");
    return;
  }
  browserNav.assign(window.location.pathname);
}

/** Opens an item in a window of its own; outside the shell, in a new tab. */
export async function openItemWindow(
  matterId: string,
  kind: string,
  id: string,
  title: string,
): Promise<void> {
  if (inShell) {
    await invoke("open_item", { matterId, kind, id, title });
    return;
  }
  const q = [
    "view=item",
    `matter=${encodeURIComponent(matterId)}`,
    `kind=${encodeURIComponent(kind)}`,
    `id=${encodeURIComponent(id)}`,
  ];
  browserNav.openTab(`?${q.join("&")}`);
}

// The dialogs' answers are checked with zod, loaded with the dialog: the main window's first
// screen, which needs this module, needs no schema.

/** The save dialog: the chosen path, or null when cancelled (always null outside the shell). */
export async function pickSavePath(
  defaultPath: string,
  filters?: DialogFilter[],
): Promise<string | null> {
  if (!inShell) return null;
  const [{ save }, z] = await Promise.all([loadDialog(), loadSchemaLibrary()]);
  return z
    .string()
    .nullable()
    .parse(
      (await save({ defaultPath, ...(filters ? { filters } : {}) })) ?? null,
    );
}

/**
 * The open dialog for several files, titled and its button named for what they are picked for:
 * the chosen paths, empty when cancelled or outside the shell.
 */
export async function pickFiles(
  title: string,
  acceptLabel: string,
): Promise<string[]> {
  if (!inShell) return [];
  const [{ open }, z] = await Promise.all([loadDialog(), loadSchemaLibrary()]);
  const picked = z
    .union([z.string(), z.array(z.string()), z.null()])
    .parse(
      (await open({ multiple: true, directory: false, title, acceptLabel })) ??
        null,
    );
  if (picked === null) return [];
  return typeof picked === "string" ? [picked] : picked;
}

/** Saves the service's file at an API path to a chosen file; the destination, or null. */
export async function saveServerFile(
  path: string,
  defaultName: string,
): Promise<string | null> {
  if (!inShell) return null;
  const dest = await pickSavePath(defaultName);
  if (dest === null) return null;
  await invoke("api_save_file", { path, dest });
  return dest;
}

const filterFor = (ext: string): DialogFilter[] => [
  { name: ext.toUpperCase(), extensions: [ext] },
];

/** Saves text to a chosen file; outside the shell, downloads it and answers the file name. */
export async function saveTextFile(
  text: string,
  fileName: string,
  ext: string,
): Promise<string | null> {
  if (!inShell) {
    browserNav.download(new Blob([text], { type: "text/plain" }), fileName);
    return fileName;
  }
  const dest = await pickSavePath(fileName, filterFor(ext));
  if (dest === null) return null;
  await invoke("save_text_file", { dest, text });
  return dest;
}

/** Saves bytes to a chosen file; outside the shell, downloads them and answers the file name. */
export async function saveBytesFile(
  bytes: Uint8Array,
  fileName: string,
  ext: string,
  mime = "application/octet-stream",
): Promise<string | null> {
  if (!inShell) {
    browserNav.download(
      new Blob([bytes as Uint8Array<ArrayBuffer>], { type: mime }),
      fileName,
    );
    return fileName;
  }
  const dest = await pickSavePath(fileName, filterFor(ext));
  if (dest === null) return null;
  await invoke("save_bytes_file", { dest, bytes: Array.from(bytes) });
  return dest;
}

/** Opens the new-case window; outside the shell this tab becomes it. */
export async function openNewCaseWindow(): Promise<void> {
  if (inShell) {
    await invoke("open_new_case");
    return;
  }
  browserNav.assign("?view=newcase");
}
