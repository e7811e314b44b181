// Shell adapter: the open and save dialogs. What a dialog returns is admitted to the file scope
// by the shell itself.
import { shellCall } from "../../contract/bridge";
import type {
  DialogFilter,
  OpenDialogOptions,
  SaveDialogOptions,
} from "../../contract/commands";

export type { DialogFilter };

/** A path, a list of paths (`multiple`), or null when cancelled. */
export const open = (options: OpenDialogOptions) =>
  shellCall("dialog.open", options);

/** The chosen path, or null when cancelled. */
export const save = (options: SaveDialogOptions) =>
  shellCall("dialog.save", options);
