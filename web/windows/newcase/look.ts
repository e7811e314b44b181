// The reading's summary of a new case, checked here; a part it sends malformed reads as empty.
import { z } from "../../shared/contract/zod";

const text = z.coerce.string();
export const LookSchema = z.looseObject({
  claims: z
    .array(
      z.looseObject({
        number: z.number(),
        title: z.string(),
        against: z.array(z.string()).nullable().catch(null),
        elements: z
          .array(
            z.object({
              title: z.string(),
              paragraphs: z.array(text).catch([]),
            }),
          )
          .catch([]),
      }),
    )
    .catch([]),
  stats: z
    .looseObject({
      claims: z.number(),
      elements: z.number(),
      people: z.number(),
      dates: z.number(),
      allegations: z.number(),
      paragraphs: z.number(),
    })
    .catch({
      claims: 0,
      elements: 0,
      people: 0,
      dates: 0,
      allegations: 0,
      paragraphs: 0,
    }),
  sought: z
    .object({ amount: z.string(), paragraph: text })
    .nullable()
    .catch(null),
  money: z.array(z.object({ amount: z.string(), paragraph: text })).catch([]),
  look: z
    .array(
      z.object({
        tone: z.string(),
        where: z.string(),
        title: z.string(),
        detail: z.string().catch(""),
      }),
    )
    .catch([]),
});
export type Look = z.infer<typeof LookSchema>;

/** The reading's summary of the new case, or null when the result holds none. */
export function readLook(payload: unknown): Look | null {
  const parsed = LookSchema.safeParse(
    (payload as { look?: unknown } | null)?.look,
  );
  return parsed.success ? parsed.data : null;
}
