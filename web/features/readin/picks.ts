// What the review sends: the user's ticks turned into picks, never more of a kind than the
// service takes in one go.
import type { ReadingPicks } from "../../shared/contract/records";
import type { Proposal } from "./parts";

/** The most of each kind one application may carry. */
export const PICK_LIMITS = {
  parties: 500,
  counts: 500,
  people: 2_000,
  facts: 5_000,
  dates: 5_000,
} as const;
export type PickKind = keyof typeof PICK_LIMITS;
export const PICK_KINDS: PickKind[] = [
  "parties",
  "counts",
  "people",
  "facts",
  "dates",
];

export interface ReviewChoice {
  caseDetails: boolean;
  pleading: boolean;
  referenced: boolean;
  picked: Record<PickKind, ReadonlySet<number>>;
}

const firstN = (n: number, limit: number) =>
  new Set(Array.from({ length: Math.min(n, limit) }, (_, i) => i));

/** Everything picked, up to each kind's limit; the filed text only when there is some. */
export function initialChoice(
  proposal: Proposal,
  paragraphs: number,
): ReviewChoice {
  const picked = {} as Record<PickKind, ReadonlySet<number>>;
  for (const kind of PICK_KINDS)
    picked[kind] = firstN(proposal[kind].length, PICK_LIMITS[kind]);
  return {
    caseDetails: true,
    pleading: paragraphs > 0,
    referenced: true,
    picked,
  };
}

/** Ticks or unticks one entry; a tick past the kind's limit is refused (the same choice back). */
export function toggle(
  choice: ReviewChoice,
  kind: PickKind,
  index: number,
): ReviewChoice {
  const set = new Set(choice.picked[kind]);
  if (set.has(index)) set.delete(index);
  else if (set.size < PICK_LIMITS[kind]) set.add(index);
  else return choice;
  return { ...choice, picked: { ...choice.picked, [kind]: set } };
}

/** The all-or-none box of a section: none when all that may be picked are, else the most allowed. */
export function toggleAll(
  choice: ReviewChoice,
  kind: PickKind,
  total: number,
): ReviewChoice {
  const all = Math.min(total, PICK_LIMITS[kind]);
  const next =
    choice.picked[kind].size >= all
      ? new Set<number>()
      : firstN(total, PICK_LIMITS[kind]);
  return { ...choice, picked: { ...choice.picked, [kind]: next } };
}

/** How many things "Add to Case" adds. */
export function pickCount(
  choice: ReviewChoice,
  referencedCount: number,
): number {
  let count = (choice.caseDetails ? 1 : 0) + (choice.pleading ? 1 : 0);
  if (choice.pleading && choice.referenced) count += referencedCount;
  for (const kind of PICK_KINDS) count += choice.picked[kind].size;
  return count;
}

const inOrder = (set: ReadonlySet<number>, limit: number) =>
  [...set].sort((a, b) => a - b).slice(0, limit);

/** The picks sent to the service; referenced documents only go with the filed text. */
export function toPicks(
  choice: ReviewChoice,
  proposal: Proposal,
  referencedCount: number,
): ReadingPicks {
  const take = <T>(kind: PickKind, items: readonly T[]) =>
    inOrder(choice.picked[kind], PICK_LIMITS[kind])
      .filter((i) => i < items.length)
      .map((i) => items[i]!);
  return {
    caseDetails: choice.caseDetails,
    pleading: choice.pleading,
    referenced: choice.pleading && choice.referenced && referencedCount > 0,
    parties: take("parties", proposal.parties).map((p) => p.name),
    counts: take("counts", proposal.counts).map((c) => c.number),
    people: take("people", proposal.people).map((p) => p.fullName),
    facts: inOrder(choice.picked.facts, PICK_LIMITS.facts).filter(
      (i) => i < proposal.facts.length,
    ),
    dates: inOrder(choice.picked.dates, PICK_LIMITS.dates).filter(
      (i) => i < proposal.dates.length,
    ),
  };
}
