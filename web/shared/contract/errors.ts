// The error record of every native command and of the sample backend. `duplicateOf` comes
// only with the service's "duplicate" code. A plain type, not a schema: nothing parses it
// (`toAppError` shapes any rejection), and this module sits on every window's first screen.
export interface AppError {
  status: number;
  code: string;
  message: string;
  duplicateOf?: unknown;
  [key: string]: unknown;
}

/** True for any non-null object with both a `code` and a `message`, own or inherited. */
export function isAppError(value: unknown): value is AppError {
  return (
    typeof value === "object" &&
    value !== null &&
    "code" in value &&
    "message" in value
  );
}

/** The record with which a sample lookup that finds nothing rejects. */
export const notFoundError = (): AppError => ({
  status: 404,
  code: "not_found",
  message: "Not found.",
});

/**
 * Turns any rejection into an `AppError`: error records pass; a text (a command's argument
 * failure) gets the code "command"; an exception of the page itself, the code "local".
 */
export function toAppError(failure: unknown): AppError {
  // Checked first: a DOMException has a numeric `code` and a `message`, yet is no error record.
  if (failure instanceof Error)
    return { status: 0, code: "local", message: failure.message };
  if (isAppError(failure)) {
    const { status, code, message } = failure as {
      status?: unknown;
      code: unknown;
      message: unknown;
    };
    const record: AppError = {
      ...(failure as object),
      status: typeof status === "number" ? status : 0,
      code: String(code),
      message: String(message),
    };
    return record;
  }
  if (typeof failure === "string")
    return { status: 0, code: "command", message: failure };
  return { status: 0, code: "local", message: String(failure) };
}
