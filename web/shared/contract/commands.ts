// What passes over the bridge: every native command with its arguments and answer, and every
// shell operation. The native dispatcher reads each argument as one of the kinds below, in the
// order written here. tests/app/bridge_declaration_test.cpp reads `commandTable` and `ShellOps`
// from this file's text and holds them to the dispatch table and the window capability, so keep
// each command on the pattern `name: { args: { key: kind, ... }, answer: answer<T>() }`.
import type { AddedFile, DriveStatus } from "./intake";

/** How the native side reads one argument. */
export type ArgKind = keyof KindValues;

interface KindValues {
  /** A string; the key must be present. */
  text: string;
  /** Absent or null means none; otherwise a string. */
  optionalText: string | null;
  /** Any JSON value, null included; the key must be present. */
  json: NonNullable<unknown> | null;
  /** Absent or null means none; otherwise any JSON value. */
  optionalJson: NonNullable<unknown> | null;
  /** An array of integers from 0 to 255. */
  bytes: number[];
}

const text = "text";
const optionalText = "optionalText";
const json = "json";
const optionalJson = "optionalJson";
const bytes = "bytes";

/** Names a command's answer type in the table; nothing of it exists at run time. */
interface Answer<T> {
  readonly answer?: T;
}
const answer = <T>(): Answer<T> => ({});

/** The arguments of a call that takes none. */
type None = Record<string, never>;

/** A JSON answer of the service, handed on as it came; its reader checks it. */
type ServiceAnswer = unknown;

export const commandTable = {
  open_case: { args: { matterId: text, title: text }, answer: answer<null>() },
  open_item: {
    args: { matterId: text, kind: text, id: text, title: text },
    answer: answer<null>(),
  },
  show_cases: { args: {}, answer: answer<null>() },
  open_prefs: {
    args: { pane: optionalText, matterId: optionalText },
    answer: answer<null>(),
  },
  open_new_case: { args: {}, answer: answer<null>() },
  print_window: { args: {}, answer: answer<null>() },
  open_web: { args: { path: text }, answer: answer<null>() },
  save_text_file: { args: { dest: text, text: text }, answer: answer<null>() },
  save_bytes_file: {
    args: { dest: text, bytes: bytes },
    answer: answer<null>(),
  },
  auth_sign_in: { args: { server: text }, answer: answer<null>() },
  auth_restore: { args: { server: text }, answer: answer<boolean>() },
  auth_sign_out: { args: {}, answer: answer<null>() },
  lock_idle: { args: {}, answer: answer<null>() },
  api_meta: { args: { server: text }, answer: answer<ServiceAnswer>() },
  /** The service's answer; null for a 204. */
  api_request: {
    args: { method: text, path: text, body: optionalJson },
    answer: answer<ServiceAnswer>(),
  },
  /** The path of the fetched file. */
  api_fetch_file: { args: { path: text }, answer: answer<string>() },
  drive_allow: { args: { root: text }, answer: answer<null>() },
  drive_status: { args: { root: text }, answer: answer<DriveStatus>() },
  drive_add: {
    args: { root: text, subfolder: text, file: text },
    answer: answer<AddedFile>(),
  },
  /** The file's absolute path. */
  drive_path: {
    args: { root: text, relativePath: text },
    answer: answer<string>(),
  },
  drive_reveal: {
    args: { root: text, relativePath: text },
    answer: answer<null>(),
  },
  /** The file's text, or null when there is no such file. */
  drive_read: {
    args: { root: text, relativePath: text },
    answer: answer<string | null>(),
  },
  drive_write: {
    args: { root: text, relativePath: text, text: text },
    answer: answer<null>(),
  },
  /** 64 lower-case hexadecimal digits. */
  drive_fingerprint: {
    args: { root: text, relativePath: text },
    answer: answer<string>(),
  },
  /** The document's text. */
  drive_text: {
    args: { root: text, relativePath: text },
    answer: answer<string>(),
  },
  /** The completion answer, or `{code, duplicateOf}` for a duplicate. */
  api_upload: {
    args: { id: text, matterId: text, file: text, fields: json },
    answer: answer<ServiceAnswer>(),
  },
  api_multipart: {
    args: { path: text, file: text, field: text },
    answer: answer<ServiceAnswer>(),
  },
  api_save_file: { args: { path: text, dest: text }, answer: answer<null>() },
  /** Null; the answer itself arrives as "stream" events. */
  api_stream: {
    args: { id: text, path: text, body: json },
    answer: answer<null>(),
  },
} as const satisfies Record<
  string,
  { args: Record<string, ArgKind>; answer: Answer<unknown> }
>;

type Table = typeof commandTable;
export type CommandName = keyof Table;

type Simplify<T> = { -readonly [K in keyof T]: T[K] };
type OptionalKind = "optionalText" | "optionalJson";
type ArgsFrom<A extends Record<string, ArgKind>> = keyof A extends never
  ? None
  : Simplify<
      {
        [
          K in keyof A as A[K] extends OptionalKind ? never : K
        ]: KindValues[A[K]];
      } & {
        [
          K in keyof A as A[K] extends OptionalKind ? K : never
        ]?: KindValues[A[K]];
      }
    >;

/** The argument object `cmd` takes. */
export type CommandArgs<C extends CommandName> = ArgsFrom<Table[C]["args"]>;
/** What `cmd` resolves with. */
export type CommandAnswer<C extends CommandName> =
  Table[C]["answer"] extends Answer<infer T> ? T : never;

export interface DialogFilter {
  name: string;
  extensions: string[];
}

export interface OpenDialogOptions {
  multiple?: boolean;
  directory?: boolean;
  defaultPath?: string;
  title?: string;
  /** The accept button's text, naming what the pick is for ("Add", "Export"). */
  acceptLabel?: string;
  filters?: DialogFilter[];
}

export interface SaveDialogOptions {
  defaultPath?: string;
  title?: string;
  filters?: DialogFilter[];
}

export type BaseDir =
  "home" | "desktop" | "document" | "download" | "appData" | "temp";

/** A window operation on another window than the caller's, by label. */
type OnWindow = { label?: string };

/** The shell's own facilities: arguments and answers. The window capability admits each. */
export interface ShellOps {
  /** A path, a list of paths (`multiple`), or null when cancelled. */
  "dialog.open": { args: OpenDialogOptions; answer: string | string[] | null };
  "dialog.save": { args: SaveDialogOptions; answer: string | null };
  "dialog.message": {
    args: {
      message: string;
      title?: string;
      kind?: "info" | "warning" | "error";
    };
    answer: null;
  };
  "dialog.ask": {
    args: {
      message: string;
      title?: string;
      okLabel?: string;
      cancelLabel?: string;
      /** Names the question so that it can be changed or answered while it is up. */
      id?: string;
    };
    answer: boolean;
  };
  /** A new text for this window's question of that id; true when it was still up. */
  "dialog.update": { args: { id: string; message: string }; answer: boolean };
  /** Answers this window's question of that id for the user; true when it was still up. */
  "dialog.answer": { args: { id: string; answer: boolean }; answer: boolean };
  "notification.isPermissionGranted": { args: None; answer: boolean };
  "notification.requestPermission": {
    args: None;
    answer: "granted" | "denied";
  };
  "notification.show": { args: { title: string; body?: string }; answer: null };
  "window.close": { args: OnWindow; answer: null };
  "window.destroy": { args: OnWindow; answer: null };
  "window.hide": { args: OnWindow; answer: null };
  "window.show": { args: OnWindow; answer: null };
  "window.unminimize": { args: OnWindow; answer: null };
  "window.setFocus": { args: OnWindow; answer: null };
  "window.setTitle": { args: { title: string } & OnWindow; answer: null };
  "window.title": { args: OnWindow; answer: string };
  "window.isFocused": { args: None; answer: boolean };
  "window.setBadgeCount": { args: { count: number | null }; answer: null };
  /** While on, a close request becomes the event "close-requested". */
  "window.interceptClose": { args: { on: boolean }; answer: null };
  "path.baseDir": { args: { dir: BaseDir }; answer: string };
  "path.join": { args: { paths: string[] }; answer: string };
  "app.name": { args: None; answer: string };
  "app.version": { args: None; answer: string };
  /** A newer version, or null when this one is current. */
  "update.check": {
    args: None;
    answer: {
      version: string;
      date?: string | null;
      notes?: string | null;
    } | null;
  };
  /** Progress arrives as "update-progress" events. */
  "update.downloadAndInstall": { args: None; answer: null };
  /** Never answers: the program starts anew. */
  "process.relaunch": { args: None; answer: never };
}

export type ShellOpName = keyof ShellOps;

/**
 * The rest of a call after its name: the arguments may be left out when every one is optional.
 */
export type ArgsParam<A> =
  Record<never, never> extends A ? [args?: A] : [args: A];
