import { describe, expect, it } from "vitest";
import { NewMatterSchema } from "../contract/records";
import { nextSampleEvidenceCode, SAMPLE_CASE_ID, titleOfFile } from "./case";
import {
  SAMPLE_FIRM_ID,
  sampleChangeRole,
  sampleInvite,
  sampleSeats,
  freshFirmState,
} from "./firm";
import {
  markSampleRowOnService,
  sampleCreateMatter,
  sampleEvidence,
  sampleMatterId,
  sampleMatters,
  sampleRegister,
  sampleState,
} from ".";
import { addSampleOpenedCase, sampleOpenedCases } from "./opened";

const NOW = 1_765_000_000_000; // base 36: "mipxwqeo"

describe("sample case ids", () => {
  it.each([
    {
      name: "  Rowe v. Tallis  ",
      want: `sample-rowe-v-tallis-${NOW.toString(36)}`,
    },
    { name: "--Ärger & Co--", want: `sample-rger-co-${NOW.toString(36)}` },
    {
      name: "A".repeat(60),
      want: `sample-${"a".repeat(40)}-${NOW.toString(36)}`,
    },
    { name: "!!!", want: `sample--${NOW.toString(36)}` },
  ])("makes $want from $name", ({ name, want }) => {
    expect(sampleMatterId(name, NOW)).toBe(want);
  });
});

describe("sample case creation", () => {
  it("builds a litigation case from a pleading and remembers it as opened", () => {
    const body = NewMatterSchema.parse({
      from: "pleading",
      name: " Marlowe v. Fenwick ",
      plaintiffs: " Marlowe Orchards, LLC ",
      defendants: "Fenwick Cold Storage, Inc.",
      side: "PLAINTIFF",
      court: "  ",
      caseNumber: " 25-CV-1 ",
    });
    const matter = sampleCreateMatter(SAMPLE_FIRM_ID, body, NOW);
    expect(matter).toEqual({
      id: `sample-marlowe-v-fenwick-${NOW.toString(36)}`,
      name: "Marlowe v. Fenwick",
      caption: "Marlowe Orchards, LLC v. Fenwick Cold Storage, Inc.",
      court: null,
      caseNumber: "25-CV-1",
      practiceArea: "LITIGATION",
      role: "LEAD_ATTORNEY",
      closedAt: null,
      firm: { id: SAMPLE_FIRM_ID, name: "Harrow Vance LLP" },
    });
    expect(sampleOpenedCases().map((m) => m.id)).toEqual([matter.id]);
    expect(sampleMatters().at(-1)!.id).toBe(matter.id);
  });

  it("takes the caption, else the name, for a case filled in by hand", () => {
    const byHand = (caption?: string) =>
      sampleCreateMatter(
        SAMPLE_FIRM_ID,
        {
          from: "form",
          practiceArea: "COMMERCIAL_CONTRACTS",
          name: "Lease",
          ...(caption === undefined ? {} : { caption }),
        },
        NOW,
      );
    expect(byHand(" Lease review ").caption).toBe("Lease review");
    expect(byHand("   ").caption).toBe("Lease");
    expect(byHand().practiceArea).toBe("COMMERCIAL_CONTRACTS");
  });

  it("refuses a firm the sample does not have", () => {
    expect(() =>
      sampleCreateMatter(
        "firm-other",
        { from: "form", practiceArea: "LITIGATION", name: "x" },
        NOW,
      ),
    ).toThrow(expect.objectContaining({ code: "not_found" }));
  });

  it("keeps one record per id, the newest last", () => {
    const m = (id: string, name: string) => ({
      id,
      name,
      caption: name,
      role: "ATTORNEY",
      firm: { id: "f", name: "F" },
    });
    addSampleOpenedCase(m("a", "A"));
    addSampleOpenedCase(m("b", "B"));
    addSampleOpenedCase(m("a", "A2"));
    expect(sampleOpenedCases().map((x) => x.name)).toEqual(["B", "A2"]);
    localStorage.setItem("zr.sample.opened", "{oops");
    expect(sampleOpenedCases()).toEqual([]);
  });
});

describe("sample evidence codes", () => {
  const codes = (...list: string[]) => list.map((code) => ({ code }));

  it.each([
    { rows: codes(), want: "CAL-0211" },
    { rows: codes("CAL-0101", "CAL-0201", "CAL-0202"), want: "CAL-0213" },
    { rows: codes("CAL-0201", "CAL-0212"), want: "CAL-0213" }, // 0213 by count, free
    { rows: codes("CAL-0201", "CAL-0213"), want: "CAL-0214" }, // 0213 taken: skipped, not repeated
    { rows: codes("OTHER-0201"), want: "CAL-0211" },
  ])("after $rows.length rows the next is $want", ({ rows, want }) => {
    expect(nextSampleEvidenceCode(rows)).toBe(want);
  });

  it("never repeats a code once the series passes 0999", () => {
    const rows = codes(
      ...Array.from(
        { length: 789 },
        (_, i) => `CAL-${String(211 + i).padStart(4, "0")}`,
      ),
    );
    const first = nextSampleEvidenceCode(rows);
    expect(first).toBe("CAL-1000");
    expect(nextSampleEvidenceCode([...rows, { code: first }])).toBe("CAL-1001");
  });

  it.each([
    { file: "Invoice 88.final.pdf", want: "Invoice 88.final" },
    { file: "README", want: "README" },
    { file: ".profile", want: ".profile" },
  ])("titles $file as $want", ({ file, want }) => {
    expect(titleOfFile(file)).toBe(want);
  });
});

describe("sample registration", () => {
  const body = (sha256: string) => ({
    filename: "Site photos.zip",
    size: 5120,
    sha256,
    mimeType: "application/zip",
    relativePath: "Evidence/Site photos.zip",
    custodian: " Priya Raman ",
  });

  it("adds a firm-drive row with its case-folder record", () => {
    const answer = sampleRegister(body("f".repeat(64)), new Date(NOW));
    expect(answer).toEqual({ code: "CAL-0221", duplicateOf: null });
    const row = sampleState().case.evidence.at(-1)!;
    expect(row).toMatchObject({
      id: "cal-0221",
      title: "Site photos",
      custodian: "Priya Raman",
      evidenceType: "OTHER",
      privilege: "NON_PRIVILEGED",
      confidentiality: "CONFIDENTIAL",
      productionStatus: "COLLECTED",
      location: "FIRM_DRIVE",
      path: "Evidence/Site photos.zip",
      byteSize: 5120,
    });
    expect(sampleState().case.drive.get("cal-0221")).toEqual({
      sha256: "f".repeat(64),
      path: "Evidence/Site photos.zip",
      originalFilename: "Site photos.zip",
    });
  });

  it("answers a known fingerprint as a duplicate and adds nothing", () => {
    const known = sampleState().case.evidence.find(
      (r) => r.location === "FIRM_DRIVE",
    )!;
    const before = sampleState().case.evidence.length;
    expect(sampleRegister(body(known.sha256), new Date(NOW))).toEqual({
      code: known.code,
      duplicateOf: known.id,
    });
    expect(sampleState().case.evidence).toHaveLength(before);
  });

  it("marks a row as kept on the service in the row and its record", () => {
    const row = markSampleRowOnService("cal-0201");
    expect(row).toMatchObject({ location: "ZARDEN", path: null });
    expect(sampleState().case.drive.get("cal-0201")!.path).toBeNull();
    expect(
      sampleEvidence(SAMPLE_CASE_ID)!.items.find((r) => r.id === "cal-0201")!
        .location,
    ).toBe("ZARDEN");
  });
});

describe("sample firm", () => {
  it("refuses an invitation to an address already in the list", () => {
    const state = freshFirmState();
    const taken = state.people[1]!.email.toUpperCase();
    expect(() =>
      sampleInvite(state, { name: "X", email: ` ${taken} `, role: "ATTORNEY" }),
    ).toThrow(
      expect.objectContaining({
        status: 400,
        code: "bad_request",
        message: "Someone already uses that address.",
      }),
    );
  });

  it("counts seats from the people and refuses a role change of someone unknown", () => {
    const state = freshFirmState();
    expect(sampleSeats(state)).toMatchObject({
      attorneys: 3,
      paralegals: 1,
      monthlyCents: 3 * 49_500 + 19_900,
    });
    sampleChangeRole(state, "u-lena", "ATTORNEY");
    expect(sampleSeats(state)).toMatchObject({ attorneys: 4, paralegals: 0 });
    expect(() => sampleChangeRole(state, "nobody", "ATTORNEY")).toThrow(
      expect.objectContaining({ status: 404 }),
    );
  });
});

describe("sample settings answers", () => {
  it("sets a wall on a document by its code and title, and refuses one that is not evidence", async () => {
    const { sampleBuilders } = await import(".");
    const wall = sampleBuilders.addWall({
      userId: "u-dana",
      evidenceId: "cal-0203",
      reason: "  Acted for Hollis  ",
    });
    expect(wall).toMatchObject({
      userName: "Dana Whitcombe",
      documentCode: "CAL-0203",
      confidentiality: null,
      reason: "Acted for Hollis",
    });
    expect(sampleBuilders.walls().items.map((w) => w.id)).toContain(wall.id);
    sampleBuilders.liftWall(wall.id);
    expect(sampleBuilders.walls().items.map((w) => w.id)).not.toContain(
      wall.id,
    );
    expect(() =>
      sampleBuilders.addWall({
        userId: "u-dana",
        evidenceId: "nope",
        reason: "x",
      }),
    ).toThrow(expect.objectContaining({ code: "not_found" }));
  });

  it("signs out the other devices and never the current one", async () => {
    const { sampleBuilders } = await import(".");
    const current = sampleBuilders.devices().devices.find((d) => d.current)!;
    expect(() => sampleBuilders.signOutDevice(current.id)).toThrow(
      expect.objectContaining({ status: 404 }),
    );
    expect(sampleBuilders.signOutOtherDevices()).toEqual({ revoked: 2 });
    expect(sampleBuilders.devices().devices).toEqual([current]);
  });
});
