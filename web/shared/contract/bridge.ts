// The one module that touches `window.__ozt`, the bridge the desktop shell injects before the
// page's script runs. Absent in a plain browser: the page then runs on the sample backend.
import type {
  ArgsParam,
  CommandAnswer,
  CommandArgs,
  CommandName,
  ShellOpName,
  ShellOps,
} from "./commands";

// What the injected script offers, untyped; `invoke` and `shellCall` below give it the types
// of ./commands.
interface OztBridge {
  label: string;
  invoke(cmd: string, args?: object): Promise<unknown>;
  invokeWithAhead?(cmd: string, args?: object): Promise<AnswerWithAhead>;
  listen(
    event: string,
    handler: (payload: unknown) => void,
  ): Promise<() => void>;
  emit(event: string, payload?: unknown): Promise<void>;
  shell(op: string, args?: object): Promise<unknown>;
  defaultServer?: string;
}

// Checked by hand rather than with a schema: this module loads before anything else, and the
// schema library would hold up the first screen of every window.
function isBridge(value: unknown): value is OztBridge {
  if (typeof value !== "object" || value === null || Array.isArray(value))
    return false;
  const b = value as Record<string, unknown>;
  return (
    typeof b.label === "string" &&
    typeof b.invoke === "function" &&
    typeof b.listen === "function" &&
    typeof b.emit === "function" &&
    typeof b.shell === "function" &&
    (b.invokeWithAhead === undefined ||
      typeof b.invokeWithAhead === "function") &&
    (b.defaultServer === undefined || typeof b.defaultServer === "string")
  );
}

function findBridge(): OztBridge | null {
  const candidate: unknown =
    typeof window === "undefined"
      ? undefined
      : (window as { __ozt?: unknown }).__ozt;
  return isBridge(candidate) ? candidate : null;
}

const bridge = findBridge();

/** True when the page runs inside the desktop shell; fixed when the script loads. */
export const inShell: boolean = bridge !== null;

/** The server the program uses until the user names one (set for a run, or compiled in). */
export const shellDefaultServer: string | null = bridge?.defaultServer || null;

/**
 * This window's label ("main", "case-…"), or "browser" outside the shell; "" while the window is
 * the hidden spare, which is given its label when the program takes it.
 */
export function windowLabel(): string {
  return bridge ? bridge.label : "browser";
}

const noShell = (what: string) => ({
  status: 0,
  code: "no_shell",
  message: `${what} needs the Brivel OZT app.`,
});

/** Invokes a native command; rejects with the command's `AppError` or error text. */
export function invoke<C extends CommandName>(
  cmd: C,
  ...[args]: ArgsParam<CommandArgs<C>>
): Promise<CommandAnswer<C>> {
  if (!bridge) return Promise.reject(noShell(`Command ${cmd}`));
  // The native side answers as ./commands declares; its readers check what they rely on.
  return bridge.invoke(cmd, args ?? {}) as Promise<CommandAnswer<C>>;
}

/**
 * The answer of a page of a list the native side reads ahead, and the pages after it that it had
 * read already: `{path, value}` each, in list order, none of them checked.
 */
export interface AnswerWithAhead {
  value: unknown;
  ahead: unknown[];
}

/** `api_request` for a page of a list, taking the pages read after it along with its answer. */
export async function requestWithAhead(
  args: CommandArgs<"api_request">,
): Promise<AnswerWithAhead> {
  if (!bridge) throw noShell("Command api_request");
  if (!bridge.invokeWithAhead)
    return { value: await bridge.invoke("api_request", args), ahead: [] };
  return bridge.invokeWithAhead("api_request", args);
}

/** Calls one of the shell's own facilities ("dialog.open", "window.setTitle", …). */
export function shellCall<O extends ShellOpName>(
  op: O,
  ...[args]: ArgsParam<ShellOps[O]["args"]>
): Promise<ShellOps[O]["answer"]> {
  if (!bridge) return Promise.reject(noShell(`The ${op} facility`));
  return bridge.shell(op, args ?? {}) as Promise<ShellOps[O]["answer"]>;
}

/** Listens to a native or page event; resolves with the function that stops listening. */
export function listen(
  event: string,
  handler: (payload: unknown) => void,
): Promise<() => void> {
  if (!bridge) return Promise.resolve(() => {});
  return bridge.listen(event, handler);
}

/** Emits an event to every window, this one included; nothing outside the shell. */
export function emit(event: string, payload?: unknown): Promise<void> {
  if (!bridge) return Promise.resolve();
  return bridge.emit(event, payload);
}
