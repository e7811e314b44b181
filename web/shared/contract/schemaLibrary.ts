// Where the lazy schemas find zod. The first screens render before zod's chunk is fetched or
// run: a module that checks at once imports `z` from ./zod, which tells this holder; the rest
// await `loadSchemaLibrary()` before their first check.
import type { ZodType } from "zod";
import type { z } from "./zod";

export type SchemaLibrary = typeof z;

let library: SchemaLibrary | undefined;
let loading: Promise<SchemaLibrary> | undefined;

/** Called by ./zod as it runs; a second call changes nothing. */
export function provideSchemaLibrary(z: SchemaLibrary): void {
  library ??= z;
}

/** Whether zod has run, so that a lazy schema can be used at once. */
export const hasSchemaLibrary = (): boolean => library !== undefined;

/** zod itself; throws while neither ./zod has run nor a load has settled. */
export function schemaLibrary(): SchemaLibrary {
  if (!library)
    throw new Error("A schema was used before the schema library loaded.");
  return library;
}

/** Waits for `answer` and for zod, then checks the answer with the schema `pick` answers. */
export async function checked<T>(
  answer: Promise<unknown>,
  pick: (z: SchemaLibrary) => ZodType<T>,
): Promise<T> {
  const [value, z] = await Promise.all([answer, loadSchemaLibrary()]);
  return pick(z).parse(value);
}

/** Fetches and runs zod once; a failed fetch is tried again by the next call. */
export function loadSchemaLibrary(): Promise<SchemaLibrary> {
  if (library) return Promise.resolve(library);
  loading ??= import("./zod").then(
    ({ z }) => z,
    (failure: unknown) => {
      loading = undefined;
      throw failure;
    },
  );
  return loading;
}
