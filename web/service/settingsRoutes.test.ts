// @vitest-environment node
import { afterAll, beforeAll, beforeEach, expect, it } from "vitest";
import { resetSample } from "../shared/sample";
import type { LocalService } from "./server";
import { signedInService } from "./signedIn";

let service: LocalService;
let token: string;
beforeAll(async () => {
  ({ service, token } = await signedInService());
});
afterAll(() => service.close());
beforeEach(() => resetSample());

async function call(method: string, path: string, body?: unknown) {
  const answer = await fetch(service.origin + path, {
    method,
    headers: {
      authorization: `Bearer ${token}`,
      ...(body === undefined ? {} : { "content-type": "application/json" }),
    },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  return {
    status: answer.status,
    body: answer.status === 204 ? null : await answer.json(),
  };
}

const firm = "/api/v1/matters/sample-calder-freight";

it("answers the account and devices, and changes only the members sent", async () => {
  expect(
    (await call("PATCH", "/api/v1/account", { phone: "555 0100" })).body,
  ).toMatchObject({ barNumber: "54210", phone: "555 0100" });
  const devices = (await call("GET", "/api/v1/devices")).body.devices as {
    id: string;
  }[];
  expect(devices.map((d) => d.id)).toEqual(["dev-1", "dev-2", "dev-3"]);
  expect(await call("DELETE", "/api/v1/devices/dev-3")).toEqual({
    status: 200,
    body: { revoked: 1 },
  });
  expect((await call("DELETE", "/api/v1/devices/dev-1")).status).toBe(404); // this device signs out from the menu
  expect(await call("DELETE", "/api/v1/devices")).toEqual({
    status: 200,
    body: { revoked: 1 },
  });
});

it("reaches the firm only through a case it knows, and refuses an address already in the firm", async () => {
  expect(
    (await call("GET", "/api/v1/matters/no-such-case/firm/people")).status,
  ).toBe(404);
  const refused = await call("POST", `${firm}/firm/people`, {
    name: "Dana",
    email: "dana@harrowvance.example",
    role: "ATTORNEY",
  });
  expect(refused).toEqual({
    status: 400,
    body: {
      error: {
        code: "bad_request",
        message: "Someone already uses that address.",
      },
    },
  });
  expect(
    (
      await call("POST", `${firm}/firm/people`, {
        name: "Nia",
        email: 7,
        role: "ATTORNEY",
      })
    ).status,
  ).toBe(400);
  const changed = await call("PATCH", `${firm}/firm/people/u-lena`, {
    role: "ATTORNEY",
  });
  expect(changed.body).toMatchObject({
    id: "u-lena",
    role: "ATTORNEY",
    seat: "ATTORNEY",
  });
  expect((await call("GET", `${firm}/firm/seats`)).body).toMatchObject({
    attorneys: 4,
    paralegals: 0,
  });
  expect((await call("DELETE", `${firm}/firm/people/u-lena`)).status).toBe(204);
});

it("sets and lifts an ethical wall on a level", async () => {
  const set = await call("POST", `${firm}/screens`, {
    userId: "u-dana",
    confidentiality: "AEO",
    reason: " Lender ",
  });
  expect(set.body).toMatchObject({
    userName: "Dana Whitcombe",
    confidentiality: "AEO",
    evidenceId: null,
    reason: "Lender",
  });
  expect(
    (await call("DELETE", `${firm}/screens/${encodeURIComponent(set.body.id)}`))
      .status,
  ).toBe(204);
  expect(
    (await call("GET", `${firm}/screens`)).body.items.map(
      (w: { id: string }) => w.id,
    ),
  ).toEqual(["wall-1"]);
});
