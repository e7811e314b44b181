import { describe, expect, it } from "vitest";
import {
  deriveEvidencePrefix,
  handBody,
  isValidPrefix,
  prefixInForce,
} from "./newCase";

describe("deriveEvidencePrefix", () => {
  it.each([
    { client: "O'Brien Holdings", want: "OBRIEN" },
    { client: "Marlowe Orchards, LLC", want: "MARLOWE" },
    { client: "Supercalifragilistic Ltd", want: "SUPERCALIFRA" },
    { client: "J", want: "JX" },
    { client: "&&& !!!", want: "XX" },
    { client: "  ", want: "XX" },
  ])("gives $want for “$client”", ({ client, want }) => {
    expect(deriveEvidencePrefix(client)).toBe(want);
  });
});

describe("the prefix in force", () => {
  it.each([
    { typed: "ab-1", client: "", want: "AB-1", valid: true },
    { typed: "", client: "Marlowe", want: "MARLOWE", valid: true },
    { typed: "", client: "", want: "", valid: false },
    { typed: "ABCDEFGHIJKLM", client: "", want: "ABCDEFGHIJKLM", valid: false },
    { typed: "A", client: "Marlowe", want: "A", valid: false },
    { typed: "AB CD", client: "", want: "AB CD", valid: false },
  ])(
    "typed “$typed” with client “$client” is $want",
    ({ typed, client, want, valid }) => {
      const prefix = prefixInForce(typed, client);
      expect(prefix).toBe(want);
      expect(isValidPrefix(prefix)).toBe(valid);
    },
  );
});

it("sends a case filled in by hand trimmed, without its blank optional members", () => {
  expect(
    handBody({
      practiceArea: "LITIGATION",
      name: " Smith v. Jones ",
      client: " Smith Co ",
      caption: " ",
      court: "",
      caseNumber: " 24-1 ",
      prefix: "",
      filedAt: "",
    }),
  ).toEqual({
    from: "form",
    practiceArea: "LITIGATION",
    name: "Smith v. Jones",
    newClient: "Smith Co",
    evidencePrefix: "SMITH",
    caseNumber: "24-1",
  });
});
