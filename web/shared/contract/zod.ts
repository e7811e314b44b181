// zod for modules that check at once: importing `z` from here runs zod before the importer and
// hands it to the lazy schemas, so theirs can be used at once too. Only the builders this page
// uses are named, so that the chunk leaves out the rest of zod (its locales above all).
import type * as zod from "zod";
import {
  array,
  boolean,
  coerce,
  discriminatedUnion,
  enum as enumOf,
  literal,
  looseObject,
  null as nullOf,
  number,
  object,
  string,
  union,
  unknown,
} from "zod";
import { provideSchemaLibrary } from "./schemaLibrary";

export const z = {
  array,
  boolean,
  coerce,
  discriminatedUnion,
  enum: enumOf,
  literal,
  looseObject,
  null: nullOf,
  number,
  object,
  string,
  union,
  unknown,
};

// The types written as `z.infer<…>` and `z.ZodType` where `z` comes from here.
// eslint-disable-next-line @typescript-eslint/no-namespace
export declare namespace z {
  type infer<T extends zod.ZodType> = zod.infer<T>;
  type ZodType<Output = unknown> = zod.ZodType<Output>;
}

provideSchemaLibrary(z);
