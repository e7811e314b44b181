import { describe, expect, it } from "vitest";
import "./zod";
import { isEvidencePage } from "./evidencePage";
import { EvidencePageSchema } from "./records";

const row = {
  id: "e1",
  code: "CAL-1",
  title: "Letter",
  mimeType: "application/pdf",
  dateCreated: "2023-01-02",
  location: "ZARDEN",
  path: null,
};
const page = (items: unknown[], more: object = {}) => ({
  items,
  nextCursor: "c2",
  total: 3,
  ...more,
});
const without = (key: string) =>
  Object.fromEntries(Object.entries(row).filter(([k]) => k !== key));
const holed: unknown[] = [row];
holed.length = 2;

// Each page is judged by the schema too: the hand check must agree with it on every row.
describe("the evidence page check", () => {
  it.each<[string, unknown, boolean]>([
    [
      "a full page",
      page([
        row,
        { ...row, id: "e2", location: "FIRM_DRIVE", path: "a/b.pdf" },
      ]),
      true,
    ],
    ["an empty last page", page([], { nextCursor: null }), true],
    ["a page without a cursor", { items: [row], total: 1 }, true],
    [
      "rows without their optional members",
      page([without("mimeType"), without("dateCreated"), without("path")]),
      true,
    ],
    [
      "rows and page with members of their own",
      page([{ ...row, custodian: "R" }], { extra: [1] }),
      true,
    ],
    ["a total of zero or a fraction", page([row], { total: 0.5 }), true],
    ["not an object", [row], false],
    ["null", null, false],
    ["items that are not a list", page([], { items: { 0: row } }), false],
    ["no items", { nextCursor: null, total: 0 }, false],
    ["a row that is a list", page([[row]]), false],
    ["a row that is null", page([row, null]), false],
    ["a hole among the rows", page(holed), false],
    ["an unknown location", page([{ ...row, location: "DISK" }]), false],
    ["a location in lower case", page([{ ...row, location: "zarden" }]), false],
    ["a row without an id", page([without("id")]), false],
    ["a numeric code", page([{ ...row, code: 7 }]), false],
    ["a title of null", page([{ ...row, title: null }]), false],
    ["a path that is a number", page([{ ...row, path: 3 }]), false],
    ["a mime type that is a list", page([{ ...row, mimeType: [] }]), false],
    ["a cursor that is a number", page([row], { nextCursor: 2 }), false],
    ["a total in text", page([row], { total: "3" }), false],
    ["a total of null", page([row], { total: null }), false],
    ["an infinite total", page([row], { total: Infinity }), false],
    ["a total that is not a number", page([row], { total: NaN }), false],
  ])("judges %s as the schema does", (_, value, accepted) => {
    expect(EvidencePageSchema.safeParse(value).success).toBe(accepted);
    expect(isEvidencePage(value)).toBe(accepted);
  });

  it("accepts the page it is given, rows and unknown members kept", () => {
    const given = page([{ ...row, custodian: "R" }]);
    expect(isEvidencePage(given) && given.items[0]).toMatchObject({
      custodian: "R",
    });
  });
});
