import { describe, expect, it } from "vitest";
import type { z } from "zod";
import {
  CaptionReadingSchema,
  DeviceSchema,
  EvidencePageSchema,
  EvidenceRowSchema,
  MatterDetailSchema,
  MatterSchema,
  MetaSchema,
  RegistrationSchema,
} from "./records";
import { TransferAnswerSchema } from "./intake";

const firm = { id: "f1", name: "Harrow" };
const matter = {
  id: "m1",
  name: "Calder",
  caption: "Calder v. Pike",
  role: "ATTORNEY",
  firm,
};
const standing = {
  firm: "ok",
  suspended: false,
  closed: false,
  moduleHeld: true,
};
const badges = {
  evidence: 0,
  unresolved: 0,
  gaps: 0,
  affidavits: 0,
  review: 0,
};
const row = { id: "e1", code: "CAL-1", title: "Letter", location: "ZARDEN" };
const fields = {
  name: "",
  court: "",
  caseNumber: "",
  judge: "",
  plaintiffs: "",
  defendants: "",
  juryDemand: false,
};

// Answers with every member the service may leave out left out: each must still be read.
describe("answers without their optional members", () => {
  it.each<[string, z.ZodType, unknown]>([
    ["meta without a minimum version", MetaSchema, {}],
    ["a case without court, number or closing", MatterSchema, matter],
    [
      "a case's detail without practice or read-only end",
      MatterDetailSchema,
      {
        ...matter,
        practiceArea: "LITIGATION",
        capabilities: [],
        standing,
        badges,
      },
    ],
    [
      "a device without an address",
      DeviceSchema,
      {
        id: "d1",
        deviceName: "Desk",
        platform: "mac",
        createdAt: "2026-01-01",
        lastUsedAt: "2026-01-02",
        current: true,
      },
    ],
    ["an evidence row without date, path or type", EvidenceRowSchema, row],
    [
      "an evidence page without a cursor",
      EvidencePageSchema,
      { items: [row], total: 1 },
    ],
    [
      "a caption reading without a title",
      CaptionReadingSchema,
      { fields, kind: "complaint", scanned: false, paragraphs: 3, counts: 1 },
    ],
    [
      "a registration without duplicateOf",
      RegistrationSchema,
      { code: "CAL-2" },
    ],
    [
      "a transfer answer without duplicateOf",
      TransferAnswerSchema,
      { code: "CAL-2" },
    ],
  ])("%s", (_, schema, answer) => {
    expect(schema.safeParse(answer).success).toBe(true);
  });
});
