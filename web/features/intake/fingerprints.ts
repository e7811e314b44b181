// What this computer last found for each firm-drive evidence file of a case: its fingerprint and
// when it matched. Lets a "DAILY" case skip hashing a file that matched within the last day.
// What it stored is checked with zod: its caller loads it before reading.
import { lazySchema } from "../../shared/contract/lazySchema";
import { readJson, writeKey } from "../../shared/contract/storage";
import type { z } from "../../shared/contract/zod";

export const FINGERPRINT_TRUST_MS = 86_400_000;

const EntrySchema = lazySchema((z) =>
  z.object({ sha256: z.string(), at: z.number() }),
);
type Entry = z.infer<typeof EntrySchema>;

const memoryKey = (matterId: string) => `zr.fingerprints.${matterId}`;

/** The stored entries; anything unreadable counts as none (entries that do not parse are dropped). */
function readMemory(matterId: string): Record<string, Entry> {
  const stored = readJson(memoryKey(matterId));
  if (typeof stored !== "object" || stored === null || Array.isArray(stored))
    return Object.create(null);
  // No prototype: an evidence id such as "__proto__" stays a plain key.
  const entries: Record<string, Entry> = Object.create(null);
  for (const [id, value] of Object.entries(stored)) {
    const entry = EntrySchema.safeParse(value);
    if (entry.success) entries[id] = entry.data;
  }
  return entries;
}

/** Remembers that the file of `evidenceId` matched `sha256` at `at`; a failed write is ignored. */
export function recordFingerprint(
  matterId: string,
  evidenceId: string,
  sha256: string,
  at: number = Date.now(),
): void {
  const memory = readMemory(matterId);
  memory[evidenceId] = { sha256, at };
  writeKey(memoryKey(matterId), JSON.stringify(memory));
}

/** True when `sha256` is what was found for `evidenceId` less than a day before `now`. */
export function fingerprintFresh(
  matterId: string,
  evidenceId: string,
  sha256: string,
  now: number = Date.now(),
): boolean {
  const entry = readMemory(matterId)[evidenceId];
  return (
    entry !== undefined &&
    entry.sha256 === sha256 &&
    now - entry.at < FINGERPRINT_TRUST_MS
  );
}
