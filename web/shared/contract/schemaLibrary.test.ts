import { afterEach, describe, expect, it, vi } from "vitest";

// A fresh module graph: the test setup has loaded zod into its own copy of these modules.
async function freshPage() {
  vi.resetModules();
  const library = await import("./schemaLibrary");
  const { lazySchema } = await import("./lazySchema");
  const api = await import("./api");
  return { library, lazySchema, api };
}

describe("the schema library", () => {
  afterEach(() => localStorage.clear());

  it("refuses a lazy schema before zod loads and builds it after", async () => {
    const { library, lazySchema } = await freshPage();
    const schema = lazySchema((z) => z.looseObject({ id: z.string() }));
    expect(library.hasSchemaLibrary()).toBe(false);
    expect(() => schema.parse({ id: "a" })).toThrow(
      /before the schema library/,
    );
    await library.loadSchemaLibrary();
    expect(schema.parse({ id: "a", more: 1 })).toEqual({ id: "a", more: 1 });
    expect(schema.safeParse({ id: 1 }).success).toBe(false);
  });

  it("lets the sample's first answer wait for zod to check the cases it stored", async () => {
    const { library, api } = await freshPage();
    const opened = {
      id: "opened-1",
      name: "Opened by hand",
      caption: "A v. B",
      role: "ATTORNEY",
      firm: { id: "f1", name: "Firm" },
    };
    localStorage.setItem(
      "zr.sample.opened",
      JSON.stringify([opened, { id: 7 }]),
    );
    const answer = await api.apiGet<{ matters: { id: string }[] }>(
      "/api/v1/matters",
    );
    expect(library.hasSchemaLibrary()).toBe(true);
    // The stored record that does not parse is left out, as before.
    expect(answer.matters.filter((m) => m.id === "opened-1")).toHaveLength(1);
    expect(answer.matters.every((m) => typeof m.id === "string")).toBe(true);
  });
});
