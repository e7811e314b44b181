import { describe, expect, it } from "vitest";
import type {
  AccountDetails,
  Device,
  FilesSettings,
} from "../../shared/contract/records";
import { formatCount, formatDate } from "../../shared/frame/format";
import { barTone, lastDayOf, personShare, usageShare } from "./aiUsage";
import { orderDevices, signOutOthersTitle } from "./devices";
import { filesControls } from "./filesRules";
import {
  dollars,
  firmChanges,
  isInvitableEmail,
  seatLine,
  seatOf,
  seatSum,
} from "./firmRules";
import { roleHint } from "./RoleDialog";
import { paneOf } from "./panes";
import { signatureChanges, signatureLines } from "./signature";

const settings = (allowFirmDrive: boolean): FilesSettings => ({
  allowFirmDrive,
  defaultFileLocation: "FIRM_DRIVE",
  composerDraftLocation: "FIRM_DRIVE",
  aiOnLocalFiles: allowFirmDrive,
  fingerprintCheck: "OPEN",
});

describe("the firm's file settings", () => {
  it.each([
    {
      manage: true,
      drive: true,
      want: { firmDrive: true, dependents: true, saveFingerprint: true },
    },
    {
      manage: true,
      drive: false,
      want: { firmDrive: true, dependents: false, saveFingerprint: true },
    },
    {
      manage: false,
      drive: true,
      want: { firmDrive: false, dependents: false, saveFingerprint: false },
    },
    {
      manage: false,
      drive: false,
      want: { firmDrive: false, dependents: false, saveFingerprint: false },
    },
  ])("firm.manage $manage, firm drive $drive", ({ manage, drive, want }) => {
    expect(filesControls(manage, settings(drive))).toEqual(want);
  });
});

const account = (over: Partial<AccountDetails> = {}): AccountDetails => ({
  id: "u1",
  name: "Avery Quinn",
  email: "avery@example.com",
  barNumber: null,
  phone: null,
  firm: null,
  ...over,
});

describe("the signature block", () => {
  it("leaves out what is not set: no bar number, firm or telephone gives three lines", () => {
    expect(signatureLines(account(), { barNumber: "", phone: "  " })).toEqual([
      "/s/ Avery Quinn",
      "Avery Quinn",
      "avery@example.com",
    ]);
  });

  it("follows the typed fields and falls back on the firm's telephone", () => {
    const firm = {
      id: "f",
      name: "Harrow Vance LLP",
      address: "400 Lantern St\n\nMarlow, WA",
      phone: "(555) 014-2290",
    };
    expect(
      signatureLines(account({ firm }), { barNumber: " 54210 ", phone: "" }),
    ).toEqual([
      "/s/ Avery Quinn",
      "Avery Quinn, #54210",
      "Harrow Vance LLP",
      "400 Lantern St",
      "Marlow, WA",
      "Telephone: (555) 014-2290",
      "avery@example.com",
    ]);
    expect(
      signatureLines(account({ firm }), { barNumber: "", phone: "555 0100" }),
    ).toContain("Telephone: 555 0100");
  });

  it.each([
    {
      what: "a telephone of blanks over none is no change",
      stored: { barNumber: "54210", phone: null },
      typed: { barNumber: "54210", phone: "   " },
      next: {},
      old: {},
    },
    {
      what: "a telephone of blanks over a number clears it",
      stored: { barNumber: "54210", phone: "555 0100" },
      typed: { barNumber: "54210", phone: "   " },
      next: { phone: null },
      old: { phone: "555 0100" },
    },
    {
      what: "only the bar number changed",
      stored: { barNumber: "54210", phone: "555 0100" },
      typed: { barNumber: " 60001 ", phone: "555 0100 " },
      next: { barNumber: "60001" },
      old: { barNumber: "54210" },
    },
  ])("$what", ({ stored, typed, next, old }) => {
    expect(signatureChanges(account(stored), typed)).toEqual({ next, old });
  });
});

describe("invitations", () => {
  it.each([
    ["nia@example.com", true],
    ["  Nia@Example.COM  ", true],
    ["n@e.c", true],
    ["nia@example", false],
    ["nia@example.", false],
    ["@example.com", false],
    ["nia@@example.com", false],
    ["nia@ex ample.com", false],
    ["nia.example.com", false],
    ["", false],
  ])("%j can be invited: %s", (email, want) => {
    expect(isInvitableEmail(email)).toBe(want);
  });
});

describe("the firm's details and roles", () => {
  const stored = {
    id: "f1",
    name: "Harrow Vance LLP",
    address: "400 Lantern St",
    phone: null,
  };

  it.each([
    {
      typed: {
        name: " Harrow Vance LLP ",
        address: "400 Lantern St",
        phone: "  ",
      },
      next: {},
      old: {},
    },
    {
      typed: { name: "Harrow & Vance LLP", address: "  ", phone: " 555 0100 " },
      next: { name: "Harrow & Vance LLP", address: null, phone: "555 0100" },
      old: { name: "Harrow Vance LLP", address: "400 Lantern St", phone: null },
    },
  ])("sends only what differs from $typed", ({ typed, next, old }) => {
    expect(firmChanges(stored, typed)).toEqual({ next, old });
  });

  it.each([
    {
      live: true,
      self: false,
      hint: "Changes their role on this case only. Their other cases keep theirs. Can’t be undone here.",
    },
    {
      live: false,
      self: true,
      hint: "Your own role. The server refuses a change that would leave nobody able to manage people.",
    },
    {
      live: true,
      self: true,
      hint: "Changes their role on this case only. Their other cases keep theirs. Can’t be undone here. Your own role. The server refuses a change that would leave nobody able to manage people.",
    },
    { live: false, self: false, hint: undefined },
  ])("warns live $live, own role $self", ({ live, self, hint }) => {
    expect(roleHint(live, self)).toBe(hint);
  });
});

describe("seats and tokens", () => {
  it.each([
    { role: "LEAD_ATTORNEY", line: "Attorney seat · $495/month" },
    { role: "ATTORNEY", line: "Attorney seat · $495/month" },
    { role: "PARALEGAL", line: "Paralegal seat · $199/month" },
    { role: "ADMINISTRATOR", line: "No seat · free" },
    { role: "EXPERT", line: "No seat · free" },
  ])("$role takes $line", ({ role, line }) => {
    expect(seatLine(seatOf(role))).toBe(line);
  });

  it("writes seat sums in whole dollars with US separators", () => {
    expect(seatSum(3, 49_500, 148_500)).toBe("3 × $495 = $1,485");
    expect(dollars(123_456_700)).toBe("$1,234,567");
    expect(dollars(0)).toBe("$0");
  });

  it.each([
    [4_000_000, "4.0M"],
    [1_500_000, "1.5M"],
    [12_345, "12K"],
    [999, "999"],
  ])("counts %i tokens as %s", (n, want) => {
    expect(formatCount(n)).toBe(want);
  });
});

describe("AI usage", () => {
  it.each([
    { used: 2_800_000, allowance: 4_000_000, percent: 70, tone: "green" },
    { used: 2_840_000, allowance: 4_000_000, percent: 71, tone: "amber" },
    { used: 3_600_000, allowance: 4_000_000, percent: 90, tone: "amber" },
    { used: 3_700_000, allowance: 4_000_000, percent: 93, tone: "red" },
    { used: 5_000_000, allowance: 4_000_000, percent: 100, tone: "red" },
    { used: 10, allowance: 0, percent: 0, tone: "green" },
  ])(
    "$used of $allowance is $percent% in $tone",
    ({ used, allowance, percent, tone }) => {
      const share = usageShare({ usedFromAllowance: used, allowance });
      expect(Math.round(share * 100)).toBe(percent);
      expect(barTone(share)).toBe(tone);
    },
  );

  it("counts nothing before the usage has loaded", () => {
    expect(usageShare(undefined)).toBe(0);
  });

  it("shows a period's exclusive end as the day before", () => {
    expect(formatDate(lastDayOf("2026-11-01T00:00:00Z"))).toBe(
      formatDate("2026-10-31"),
    );
    expect(formatDate(lastDayOf("2027-03-01T00:00:00Z"))).toBe(
      formatDate("2027-02-28"),
    );
  });

  it("shares out tokens among people, with no division by an empty total", () => {
    expect(personShare(250, 1000)).toBe(0.25);
    expect(personShare(0, 0)).toBe(0);
  });
});

const device = (id: string, lastUsedAt: string, current = false): Device => ({
  id,
  deviceName: id,
  platform: "mac",
  createdAt: "2026-01-01T00:00:00Z",
  lastUsedAt,
  ip: null,
  current,
});

describe("devices", () => {
  it("lists the current device first, then the most recently used", () => {
    const list = [
      device("old", "2026-03-01T00:00:00Z"),
      device("here", "2026-01-01T00:00:00Z", true),
      device("new", "2026-05-01T00:00:00Z"),
    ];
    expect(orderDevices(list).map((d) => d.id)).toEqual(["here", "new", "old"]);
  });

  it.each([
    [1, "Sign out 1 other device?"],
    [2, "Sign out 2 other devices?"],
  ])("asks about %i other devices as %j", (n, want) => {
    expect(signOutOthersTitle(n)).toBe(want);
  });
});

describe("panes", () => {
  it.each([
    [null, "general"],
    ["files", "files"],
    ["connections", "connections"],
    ["about", "general"],
    ["", "general"],
  ])("%j opens %s", (asked, want) => {
    expect(paneOf(asked)).toBe(want);
  });
});
