// The case's counts as the case window and the case areas read them.
import type { z } from "zod";
import { lazySchema } from "./lazySchema";
import { apiGet, matterPath } from "./api";

export const CountSchema = lazySchema((z) =>
  z.looseObject({
    id: z.string(),
    number: z.number(),
    title: z.string(),
  }),
);
export interface Count {
  id: string;
  number: number;
  title: string;
}

export interface CountList {
  items: Count[];
}

export const CountListSchema: z.ZodType<CountList> = lazySchema((z) =>
  z.looseObject({
    items: z.array(CountSchema),
  }),
);

/** The case's counts, in the service's order. */
export function getCounts(matterId: string): Promise<CountList> {
  return apiGet(matterPath(matterId, "/counts"), CountListSchema);
}
