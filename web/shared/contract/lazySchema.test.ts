import { describe, expect, it } from "vitest";
import { z } from "zod";
import { lazySchema } from "./lazySchema";

const counted = () => {
  let builds = 0;
  const schema = lazySchema(() => {
    builds += 1;
    return z.looseObject({ id: z.string(), count: z.number().int() });
  });
  return { schema, builds: () => builds };
};

describe("lazySchema", () => {
  it("builds once, on the first use", () => {
    const { schema, builds } = counted();
    expect(builds()).toBe(0);
    schema.parse({ id: "a", count: 1 });
    schema.safeParse({});
    expect(builds()).toBe(1);
  });

  it("answers and fails as the schema it stands for, nested or alone", () => {
    const eager = z.looseObject({ id: z.string(), count: z.number().int() });
    const { schema } = counted();
    const outer = lazySchema(() => z.object({ items: z.array(schema) }));
    const eagerOuter = z.object({ items: z.array(eager) });
    for (const value of [
      { items: [{ id: "a", count: 2, extra: true }] },
      { items: [{ id: "a", count: 2.5 }] },
      { items: [{ id: 7 }] },
      { items: "none" },
      null,
    ]) {
      expect(outer.safeParse(value)).toEqual(eagerOuter.safeParse(value));
    }
    expect(schema).toBeInstanceOf(z.ZodObject);
    expect(
      schema.extend({ more: z.boolean() }).safeParse({ id: "a", count: 1 })
        .success,
    ).toBe(false);
    expect(schema.nullable().parse(null)).toBeNull();
  });
});
