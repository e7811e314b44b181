// The sample firm and the answers of its settings requests. Everything here is fictional.
import type {
  AccountDetails,
  AiUsage,
  Device,
  EthicalWall,
  Firm,
  FirmDetails,
  FirmPerson,
  FirmSeats,
  Integration,
  Me,
} from "../contract/records";

export const SAMPLE_FIRM_ID = "firm-harrow-vance";
export const ATTORNEY_SEAT_CENTS = 49_500;
export const PARALEGAL_SEAT_CENTS = 19_900;

export interface SampleFirmState {
  details: FirmDetails;
  people: FirmPerson[];
  walls: EthicalWall[];
  devices: Device[];
  account: { barNumber: string | null; phone: string | null };
  nextId: number;
}

export function freshFirmState(): SampleFirmState {
  return {
    details: {
      id: SAMPLE_FIRM_ID,
      name: "Harrow Vance LLP",
      address: "400 Lantern Street, Suite 1200\nMarlow, WA 98710",
      phone: "(555) 014-2290",
      updatedAt: "2026-09-02T16:20:00Z",
    },
    people: [
      person("u-avery", "Avery Quinn", "LEAD_ATTORNEY", "2026-12-15T17:42:00Z"),
      person("u-dana", "Dana Whitcombe", "ATTORNEY", "2026-12-15T15:10:00Z"),
      person("u-rafe", "Rafe Okonkwo", "ATTORNEY", "2026-12-11T09:05:00Z"),
      person("u-lena", "Lena Marsh", "PARALEGAL", "2026-12-14T18:30:00Z"),
      person("u-sol", "Sol Bergquist", "ADMINISTRATOR", "2026-12-01T12:00:00Z"),
      {
        ...person("u-ines", "Inés Carvalho", "EXPERT", null),
        status: "INVITED",
      },
    ],
    walls: [
      {
        id: "wall-1",
        userId: "u-rafe",
        userName: "Rafe Okonkwo",
        evidenceId: "cal-0206",
        documentCode: "CAL-0206",
        documentTitle: "Norwood board minutes, March",
        confidentiality: null,
        reason: "Advised Norwood's lender on the same loan in 2025.",
        setBy: "Avery Quinn",
        setOn: "2026-10-04T14:00:00Z",
      },
    ],
    devices: [
      device(
        "dev-1",
        "Avery’s workstation",
        "linux",
        "2026-11-02T08:00:00Z",
        "2026-12-15T17:42:00Z",
        "10.4.1.22",
        true,
      ),
      device(
        "dev-2",
        "Avery’s MacBook Air",
        "mac",
        "2026-08-19T10:30:00Z",
        "2026-12-12T21:14:00Z",
        "10.4.1.57",
        false,
      ),
      device(
        "dev-3",
        "Courtroom laptop",
        "windows",
        "2026-05-06T07:45:00Z",
        "2026-11-28T15:02:00Z",
        null,
        false,
      ),
    ],
    account: { barNumber: "54210", phone: null },
    nextId: 1,
  };
}

function person(
  id: string,
  name: string,
  role: string,
  lastActiveAt: string | null,
): FirmPerson {
  const email = `${name.split(" ")[0]!.toLowerCase().replace("é", "e")}@harrowvance.example`;
  return {
    id,
    name,
    email,
    role,
    seat: seatOf(role),
    status: "ACTIVE",
    lastActiveAt,
  };
}

function device(
  id: string,
  deviceName: string,
  platform: string,
  createdAt: string,
  lastUsedAt: string,
  ip: string | null,
  current: boolean,
): Device {
  return { id, deviceName, platform, createdAt, lastUsedAt, ip, current };
}

/** The seat a firm role takes. */
export function seatOf(role: string): "ATTORNEY" | "PARALEGAL" | null {
  if (role === "ATTORNEY" || role === "LEAD_ATTORNEY") return "ATTORNEY";
  if (role === "PARALEGAL") return "PARALEGAL";
  return null;
}

export const sampleMe = (state: SampleFirmState): Me => {
  const me = state.people[0]!;
  return { id: me.id, name: me.name, mfaEnabled: true };
};

export const sampleFirms = (state: SampleFirmState): Firm[] => [
  {
    id: state.details.id,
    name: state.details.name,
    role: "OWNER",
    canOpenCases: true,
    empty: false,
    practiceAreas: ["LITIGATION", "COMMERCIAL_CONTRACTS"],
    litigation: true,
  },
];

export function sampleAccount(state: SampleFirmState): AccountDetails {
  const me = state.people[0]!;
  const { details } = state;
  return {
    id: me.id,
    name: me.name,
    email: me.email,
    barNumber: state.account.barNumber,
    phone: state.account.phone,
    firm: {
      id: details.id,
      name: details.name,
      address: details.address ?? null,
      phone: details.phone ?? null,
    },
  };
}

export function sampleSeats(state: SampleFirmState): FirmSeats {
  const active = state.people.filter((p) => p.status !== "DEACTIVATED");
  const attorneys = active.filter((p) => p.seat === "ATTORNEY").length;
  const paralegals = active.filter((p) => p.seat === "PARALEGAL").length;
  const attorneyCents = attorneys * ATTORNEY_SEAT_CENTS;
  const paralegalCents = paralegals * PARALEGAL_SEAT_CENTS;
  return {
    attorneys,
    paralegals,
    attorneyCents,
    paralegalCents,
    monthlyCents: attorneyCents + paralegalCents,
    invoiced: false,
  };
}

export function sampleAiUsage(state: SampleFirmState, now: Date): AiUsage {
  const start = new Date(Date.UTC(now.getUTCFullYear(), now.getUTCMonth(), 1));
  const end = new Date(
    Date.UTC(now.getUTCFullYear(), now.getUTCMonth() + 1, 1),
  );
  const seats = sampleSeats(state);
  const byPerson = state.people
    .filter((p) => p.seat)
    .map((p, i) => ({
      userId: p.id,
      name: p.name,
      seat: p.seat ?? null,
      tokens: [1_840_000, 960_000, 310_000, 420_000][i] ?? 0,
    }));
  return {
    periodStart: start.toISOString(),
    periodEnd: end.toISOString(),
    firstMonth: false,
    allowance: seats.attorneys * 4_000_000 + seats.paralegals * 1_500_000,
    usedFromAllowance: byPerson.reduce((sum, p) => sum + p.tokens, 0),
    topUpTokens: 0,
    unlimited: false,
    byPerson,
  };
}

export const sampleIntegrations = (): Integration[] => [
  integration(
    "clio",
    "Clio",
    "CONNECTED",
    "records@harrowvance.example",
    "2026-12-15T06:00:00Z",
  ),
  integration("filevine", "Filevine", "NOT_CONNECTED", null, null),
  integration("mycase", "MyCase", "NOT_CONNECTED", null, null),
  integration(
    "practicepanther",
    "PracticePanther",
    "NOT_CONNECTED",
    null,
    null,
  ),
  {
    ...integration("smokeball", "Smokeball", "NOT_CONNECTED", null, null),
    available: false,
  },
  integration(
    "mail",
    "Mail",
    "NEEDS_ATTENTION",
    "avery@harrowvance.example",
    "2026-12-09T11:20:00Z",
  ),
];

function integration(
  key: string,
  name: string,
  status: string,
  account: string | null,
  lastSyncAt: string | null,
): Integration {
  return {
    key,
    name,
    status,
    account,
    lastSyncAt,
    webPath: `/integrations/${key}`,
    available: true,
  };
}

const badRequest = (message: string) => ({
  status: 400,
  code: "bad_request",
  message,
});
const notFound = () => ({
  status: 404,
  code: "not_found",
  message: "Not found.",
});

/** POST …/firm/people: an address already in the list is refused. */
export function sampleInvite(
  state: SampleFirmState,
  body: { name: string; email: string; role: string },
): FirmPerson {
  const email = body.email.trim().toLowerCase();
  if (state.people.some((p) => p.email.toLowerCase() === email))
    throw badRequest("Someone already uses that address.");
  const invited: FirmPerson = {
    id: `u-invited-${state.nextId++}`,
    name: body.name.trim(),
    email,
    role: body.role,
    seat: seatOf(body.role),
    status: "INVITED",
    lastActiveAt: null,
  };
  state.people.push(invited);
  return invited;
}

/** PATCH …/firm/people/<id>: a person not in the list is not found. */
export function sampleChangeRole(
  state: SampleFirmState,
  personId: string,
  role: string,
): FirmPerson {
  const found = state.people.find((p) => p.id === personId);
  if (!found) throw notFound();
  found.role = role;
  found.seat = seatOf(role);
  return found;
}

/** DELETE …/firm/people/<id>: the sample removes the person from the firm. */
export function sampleRemovePerson(
  state: SampleFirmState,
  personId: string,
): null {
  const index = state.people.findIndex((p) => p.id === personId);
  if (index < 0) throw notFound();
  state.people.splice(index, 1);
  return null;
}

/** PATCH …/firm with the changed members among `name`, `address`, `phone`. */
export function sampleSaveFirm(
  state: SampleFirmState,
  changes: { name?: string; address?: string | null; phone?: string | null },
  now: Date,
): FirmDetails {
  const { name, address, phone } = changes;
  if (name !== undefined) state.details.name = name;
  if (address !== undefined) state.details.address = address;
  if (phone !== undefined) state.details.phone = phone;
  state.details.updatedAt = now.toISOString();
  return state.details;
}

/** POST …/screens: a wall on one document or on a confidentiality level. */
export function sampleAddWall(
  state: SampleFirmState,
  body: {
    userId: string;
    evidenceId?: string | null;
    confidentiality?: string | null;
    reason: string;
  },
  document: { code: string; title: string } | null,
  now: Date,
): EthicalWall {
  const who = state.people.find((p) => p.id === body.userId);
  if (!who) throw notFound();
  const wall: EthicalWall = {
    id: `wall-s${state.nextId++}`,
    userId: who.id,
    userName: who.name,
    evidenceId: body.evidenceId ?? null,
    documentCode: document?.code ?? null,
    documentTitle: document?.title ?? null,
    confidentiality: body.evidenceId ? null : (body.confidentiality ?? null),
    reason: body.reason.trim(),
    setBy: state.people[0]!.name,
    setOn: now.toISOString(),
  };
  state.walls.push(wall);
  return wall;
}

/** DELETE …/screens/<id>. */
export function sampleLiftWall(state: SampleFirmState, wallId: string): null {
  const index = state.walls.findIndex((w) => w.id === wallId);
  if (index < 0) throw notFound();
  state.walls.splice(index, 1);
  return null;
}

/** DELETE /api/v1/devices/<id>: the current device cannot be signed out from here. */
export function sampleSignOutDevice(
  state: SampleFirmState,
  deviceId: string,
): { revoked: number } {
  const index = state.devices.findIndex((d) => d.id === deviceId && !d.current);
  if (index < 0) throw notFound();
  state.devices.splice(index, 1);
  return { revoked: 1 };
}

/** DELETE /api/v1/devices: every device but the current one. */
export function sampleSignOutOtherDevices(state: SampleFirmState): {
  revoked: number;
} {
  const before = state.devices.length;
  state.devices = state.devices.filter((d) => d.current);
  return { revoked: before - state.devices.length };
}

/** PATCH /api/v1/account with the changed members among `barNumber` and `phone`. */
export function sampleSaveAccount(
  state: SampleFirmState,
  changes: { barNumber?: string | null; phone?: string | null },
): AccountDetails {
  if (changes.barNumber !== undefined)
    state.account.barNumber = changes.barNumber;
  if (changes.phone !== undefined) state.account.phone = changes.phone;
  return sampleAccount(state);
}
