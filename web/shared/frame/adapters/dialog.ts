// Shell adapter: the open and save dialogs. What a dialog returns is admitted to the file scope
// by the shell itself.
import { shellCall } from "../../contract/bridge";

export interface DialogFilter {
  name: string;
  extensions: string[];
}

export interface OpenOptions {
  multiple?: boolean;
  directory?: boolean;
  defaultPath?: string;
  title?: string;
  filters?: DialogFilter[];
}

/** A path, a list of paths (`multiple`), or null when cancelled. */
export const open = (options: OpenOptions): Promise<unknown> =>
  shellCall("dialog.open", options);

/** The chosen path, or null when cancelled. */
export const save = (options: {
  defaultPath?: string;
  title?: string;
  filters?: DialogFilter[];
}) => shellCall("dialog.save", options);
