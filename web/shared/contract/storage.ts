// Guarded access to the web view's local storage, shared by every window of the program.
// Storage may be disabled, full or hold anything at all: a failed read counts as an absent
// key and a failed write or removal is dropped, so no caller ever sees an exception.

function area(): Storage | null {
  try {
    return globalThis.localStorage ?? null;
  } catch {
    return null;
  }
}

/** The stored text of `key`, or null when it is absent or cannot be read. */
export function readKey(key: string): string | null {
  try {
    return area()?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

/** Stores `value` under `key`; a failure (quota, storage disabled) is ignored. */
export function writeKey(key: string, value: string): void {
  try {
    area()?.setItem(key, value);
  } catch {
    // dropped on purpose: a preference that cannot be kept is not worth an error
  }
}

/** Removes `key`; a failure is ignored. */
export function removeKey(key: string): void {
  try {
    area()?.removeItem(key);
  } catch {
    // dropped on purpose
  }
}

/** The stored JSON of `key` parsed, or undefined when it is absent or does not parse. */
export function readJson(key: string): unknown {
  const text = readKey(key);
  if (text === null) return undefined;
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return undefined;
  }
}

/** A stored list of texts: anything but a JSON array is empty; members that are not texts are dropped. */
export function readTextList(key: string): string[] {
  const value = readJson(key);
  if (!Array.isArray(value)) return [];
  return value.filter((item): item is string => typeof item === "string");
}
