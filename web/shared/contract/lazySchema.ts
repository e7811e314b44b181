// A schema built the first time it is used. Building the contract's schemas costs tens of
// milliseconds, and every window's first screen loads this layer before any answer arrives.
import type { z } from "zod";
import { schemaLibrary, type SchemaLibrary } from "./schemaLibrary";

/**
 * Stands for the schema `build` answers from zod, built once on the first access, which needs
 * zod loaded (see ./schemaLibrary). Schemas nest: one lazy schema may sit inside another's
 * definition and is built with it.
 */
export function lazySchema<S extends z.ZodType>(
  build: (z: SchemaLibrary) => S,
): S {
  let built: S | undefined;
  const schema = (): S => (built ??= build(schemaLibrary()));
  // The target stays an empty extensible object: every question goes to the built schema.
  return new Proxy({} as S, {
    get: (_, key) => Reflect.get(schema(), key) as unknown,
    has: (_, key) => Reflect.has(schema(), key),
    getPrototypeOf: () => Reflect.getPrototypeOf(schema()),
    ownKeys: () => Reflect.ownKeys(schema()),
    getOwnPropertyDescriptor: (_, key) => {
      const found = Reflect.getOwnPropertyDescriptor(schema(), key);
      // A proxy may not call a property fixed that its empty target lacks.
      return found && { ...found, configurable: true };
    },
    set: (_, key, value) => Reflect.set(schema(), key, value),
    defineProperty: (_, key, descriptor) =>
      Reflect.defineProperty(schema(), key, descriptor),
    deleteProperty: (_, key) => Reflect.deleteProperty(schema(), key),
  });
}
