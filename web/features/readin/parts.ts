// The findings the service streams while it reads a pleading, checked once as they arrive, and
// the proposal of what may be added to a case that they make.
import { z } from "../../shared/contract/zod";
import { entityPattern } from "./names";

const paragraphList = z.array(z.coerce.string()).catch([]);
const nullableText = z.string().nullable().catch(null);

const PartySchema = z.object({
  type: z.literal("party"),
  name: z.string(),
  role: z.string().catch(""),
});
const CountSchema = z.object({
  type: z.literal("count"),
  index: z.number(),
  number: z.number().nullable().catch(null),
  title: z.string(),
});
const AgainstSchema = z.object({
  type: z.literal("against"),
  index: z.number(),
  against: z.array(z.string()),
});
const ElementSchema = z.object({
  type: z.literal("element"),
  count: z.number(),
  title: z.string(),
  paragraphs: paragraphList,
});
const PersonSchema = z.object({
  type: z.literal("person"),
  fullName: z.string(),
  role: nullableText,
});
const FactSchema = z.object({
  type: z.literal("fact"),
  statement: z.string(),
  paragraphs: paragraphList,
});
const DateSchema = z.object({
  type: z.literal("date"),
  title: z.string(),
  iso: nullableText,
  display: z.string().catch(""),
  paragraphs: paragraphList,
});

export const PartSchema = z.discriminatedUnion("type", [
  PartySchema,
  CountSchema,
  AgainstSchema,
  ElementSchema,
  PersonSchema,
  FactSchema,
  DateSchema,
]);
export type Part = z.infer<typeof PartSchema>;

/** A finding of a known type, or null for anything the reading does not show. */
export function readPart(data: unknown): Part | null {
  const parsed = PartSchema.safeParse(data);
  return parsed.success ? parsed.data : null;
}

export interface ProposedCount {
  number: number;
  title: string;
  against: string[];
  elements: { title: string; paragraphs: string[] }[];
}

export interface Proposal {
  parties: { name: string; role: string; kind: "ENTITY" | "INDIVIDUAL" }[];
  counts: ProposedCount[];
  people: { fullName: string; role: string | null }[];
  facts: { statement: string; paragraphs: string[] }[];
  dates: {
    title: string;
    iso: string | null;
    display: string;
    paragraphs: string[];
  }[];
}

/** What the findings, in the order they came, propose to add to a case. */
export function partsToProposal(parts: readonly Part[]): Proposal {
  const proposal: Proposal = {
    parties: [],
    counts: [],
    people: [],
    facts: [],
    dates: [],
  };
  const byIndex = new Map<number, ProposedCount>();
  for (const part of parts) {
    switch (part.type) {
      case "party":
        proposal.parties.push({
          name: part.name,
          role: part.role,
          kind: entityPattern.test(part.name) ? "ENTITY" : "INDIVIDUAL",
        });
        break;
      case "count": {
        const count: ProposedCount = {
          number: part.number ?? proposal.counts.length + 1,
          title: part.title,
          against: [],
          elements: [],
        };
        proposal.counts.push(count);
        byIndex.set(part.index, count);
        break;
      }
      case "against": {
        const count = byIndex.get(part.index);
        if (count) count.against = [...part.against];
        break;
      }
      case "element":
        byIndex.get(part.count)?.elements.push({
          title: part.title,
          paragraphs: [...part.paragraphs],
        });
        break;
      case "person":
        proposal.people.push({ fullName: part.fullName, role: part.role });
        break;
      case "fact":
        proposal.facts.push({
          statement: part.statement,
          paragraphs: [...part.paragraphs],
        });
        break;
      case "date":
        proposal.dates.push({
          title: part.title,
          iso: part.iso,
          display: part.display,
          paragraphs: [...part.paragraphs],
        });
        break;
    }
  }
  return proposal;
}
