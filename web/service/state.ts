// Everything one run of the local service holds beside the sample backend's own state.
import { Sessions } from "./sessions";
import { Uploads } from "./uploads";

export interface ServiceOptions {
  /** The lowest program version the service accepts, as meta tells it. */
  minDesktopVersion: string;
  /** Lifetime of access tokens in seconds. */
  expiresIn: number;
  /** Multiplies the recorded pauses of streamed answers (0: no pauses). */
  pace: number;
}

export const defaultOptions: ServiceOptions = {
  minDesktopVersion: "0.1.0",
  expiresIn: 3600,
  pace: 1,
};

export interface StoredFile {
  filename: string;
  mimeType: string;
  sha256: string;
  bytes: Buffer;
}

export interface ServiceState {
  options: ServiceOptions;
  sessions: Sessions;
  uploads: Uploads;
  /** Files received for evidence rows, by evidence id. */
  files: Map<string, StoredFile>;
}

export function newServiceState(
  options: Partial<ServiceOptions> = {},
): ServiceState {
  const given = Object.fromEntries(
    Object.entries(options).filter(([, v]) => v !== undefined),
  );
  const merged: ServiceOptions = { ...defaultOptions, ...given };
  return {
    options: merged,
    sessions: new Sessions(merged.expiresIn),
    uploads: new Uploads(),
    files: new Map(),
  };
}
