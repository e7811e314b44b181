// Cases opened by hand while on the sample backend, kept in local storage so that every
// window lists them.
import { MatterSchema, type Matter } from "../contract/records";
import { readJson, writeKey } from "../contract/storage";

const KEY = "zr.sample.opened";

/** The stored matter records; empty when the key is absent or does not parse. */
export function sampleOpenedCases(): Matter[] {
  const value = readJson(KEY);
  if (!Array.isArray(value)) return [];
  return value.flatMap((item) => {
    const parsed = MatterSchema.safeParse(item);
    return parsed.success ? [parsed.data] : [];
  });
}

/** Stores the list without any record of the same id, followed by this one. */
export function addSampleOpenedCase(matter: Matter): void {
  const kept = sampleOpenedCases().filter((m) => m.id !== matter.id);
  writeKey(KEY, JSON.stringify([...kept, matter]));
}
