// @vitest-environment node
import { createHash } from "node:crypto";
import { afterAll, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { z } from "zod";
import {
  EvidencePageSchema,
  FilesSettingsSchema,
  FirmSchema,
  MatterDetailSchema,
  MatterSchema,
  MeSchema,
} from "../shared/contract/records";
import { CountListSchema } from "../shared/contract/claims";
import { resetSample } from "../shared/sample";
import {
  RunningTimerSchema,
  TimeEntryListSchema,
} from "../shared/contract/time";
import { Router } from "./router";
import { startLocalService, type LocalService } from "./server";
import { s256 } from "./sessions";

let service: LocalService;
let base: string;
beforeAll(async () => {
  service = await startLocalService({ pace: 0 });
  base = service.origin;
});
afterAll(() => service.close());
beforeEach(() => resetSample());

const verifier = "v".repeat(43) + "-the-program-keeps-this-to-itself";
const callback = "http://127.0.0.1:50123/callback";

function authorizeUrl(overrides: Record<string, string> = {}): string {
  const query = new URLSearchParams({
    response_type: "code",
    client_id: "brivel-ozt-desktop",
    code_challenge: s256(verifier),
    code_challenge_method: "S256",
    redirect_uri: callback,
    state: "st4te",
    device_name: "Avery’s <workstation>",
    platform: "linux",
    ...overrides,
  });
  return `${base}/desktop/authorize?${query}`;
}

/** Opens the page and presses one of its buttons, as the person would; the redirect it answers. */
async function decide(
  button: "approve" | "deny",
  url = authorizeUrl(),
): Promise<URL> {
  const page = await (await fetch(url)).text();
  const request = /name="request" value="([^"]+)"/.exec(page)![1]!;
  const answer = await fetch(`${base}/desktop/authorize/${button}`, {
    method: "POST",
    headers: { "content-type": "application/x-www-form-urlencoded" },
    body: `request=${request}`,
    redirect: "manual",
  });
  expect(answer.status).toBe(302);
  return new URL(answer.headers.get("location")!);
}

const post = (path: string, body: unknown, token?: string) =>
  fetch(base + path, {
    method: "POST",
    headers: {
      "content-type": "application/json",
      ...(token ? { authorization: `Bearer ${token}` } : {}),
    },
    body: JSON.stringify(body),
  });

async function signIn(): Promise<{
  accessToken: string;
  refreshToken: string;
}> {
  const code = (await decide("approve")).searchParams.get("code")!;
  const answer = await post("/api/v1/auth/token", {
    code,
    codeVerifier: verifier,
    grantType: "authorization_code",
    redirectUri: callback,
  });
  expect(answer.status).toBe(200);
  return answer.json();
}

const get = (path: string, token: string) =>
  fetch(base + path, { headers: { authorization: `Bearer ${token}` } });

describe("sign-in", () => {
  it("approves with one click and trades the code once, only with its verifier", async () => {
    const back = await decide("approve");
    expect(back.origin + back.pathname).toBe(callback);
    expect(back.searchParams.get("state")).toBe("st4te");
    const code = back.searchParams.get("code")!;
    const exchange = (v: string, redirectUri = callback) =>
      post("/api/v1/auth/token", {
        code,
        codeVerifier: v,
        grantType: "authorization_code",
        redirectUri,
      });
    expect((await exchange("not-" + verifier)).status).toBe(400);
    // A failed try spends the code: it cannot be guessed at.
    expect((await exchange(verifier)).status).toBe(400);

    const fresh = await signIn();
    expect(fresh).toMatchObject({ expiresIn: 3600 });
    expect((await get("/api/v1/me", fresh.accessToken)).status).toBe(200);
  });

  it("sends access_denied back on Cancel and refuses requests that are not the program's", async () => {
    const back = await decide("deny");
    expect([
      back.searchParams.get("error"),
      back.searchParams.get("state"),
    ]).toEqual(["access_denied", "st4te"]);
    const bads: Record<string, string>[] = [
      { redirect_uri: "http://evil.example:8080/callback" },
      { redirect_uri: "http://127.0.0.1/callback" },
      { code_challenge_method: "plain" },
      { client_id: "someone-else" },
      { state: "" },
    ];
    for (const bad of bads) {
      const answer = await fetch(authorizeUrl(bad));
      expect(answer.status, JSON.stringify(bad)).toBe(400);
    }
  });

  it("escapes the device name on the page", async () => {
    const page = await (await fetch(authorizeUrl())).text();
    expect(page).toContain("Avery’s &lt;workstation&gt;");
  });

  it("rotates refresh tokens and ends every token of a revoked session", async () => {
    const first = await signIn();
    const refreshed = await post("/api/v1/auth/refresh", {
      refreshToken: first.refreshToken,
    });
    expect(refreshed.status).toBe(200);
    const second = (await refreshed.json()) as {
      accessToken: string;
      refreshToken: string;
    };
    expect(
      (await post("/api/v1/auth/refresh", { refreshToken: first.refreshToken }))
        .status,
    ).toBe(401);

    expect(
      (await post("/api/v1/auth/revoke", { refreshToken: second.refreshToken }))
        .status,
    ).toBe(204);
    expect((await get("/api/v1/matters", second.accessToken)).status).toBe(401);
    expect((await get("/api/v1/matters", first.accessToken)).status).toBe(401);
    expect(
      (
        await post("/api/v1/auth/refresh", {
          refreshToken: second.refreshToken,
        })
      ).status,
    ).toBe(401);
  });

  it("answers meta to anyone and every other request only with a bearer token", async () => {
    const meta = await fetch(`${base}/api/v1/meta`);
    expect(await meta.json()).toMatchObject({ minDesktopVersion: "0.1.0" });
    const refused = await fetch(`${base}/api/v1/matters`);
    expect(refused.status).toBe(401);
    expect(await refused.json()).toEqual({
      error: { code: "unauthorized", message: "Sign in again." },
    });
    expect((await get("/api/v1/matters", "made-up")).status).toBe(401);
  });
});

describe("sample requests", () => {
  it.each([
    ["/api/v1/me", MeSchema],
    ["/api/v1/firms", z.object({ items: z.array(FirmSchema).min(1) })],
    ["/api/v1/matters", z.object({ matters: z.array(MatterSchema).min(3) })],
    ["/api/v1/matters/sample-calder-freight", MatterDetailSchema],
    ["/api/v1/matters/sample-calder-freight/evidence", EvidencePageSchema],
    [
      "/api/v1/matters/sample-calder-freight/files-settings",
      FilesSettingsSchema,
    ],
    ["/api/v1/matters/sample-calder-freight/counts", CountListSchema],
    ["/api/v1/matters/sample-calder-freight/time/entries", TimeEntryListSchema],
    ["/api/v1/time/timer", z.object({ timer: RunningTimerSchema })],
  ] as const)(
    "answers %s in the form the interface reads",
    async (path, schema) => {
      const { accessToken } = await signIn();
      const answer = await get(path, accessToken);
      expect(answer.status).toBe(200);
      expect(schema.safeParse(await answer.json()).success).toBe(true);
    },
  );

  it("lists the sample firm's cases and pages the evidence by cursor", async () => {
    const { accessToken } = await signIn();
    const matters = (await (
      await get("/api/v1/matters", accessToken)
    ).json()) as { matters: { id: string }[] };
    expect(matters.matters.map((m) => m.id)).toContain("sample-calder-freight");
    const codes: string[] = [];
    let cursor: string | null = "";
    while (cursor !== null) {
      const page = (await (
        await get(
          `/api/v1/matters/sample-calder-freight/evidence?limit=5&sort=code&order=asc&cursor=${cursor}`,
          accessToken,
        )
      ).json()) as {
        items: { code: string }[];
        nextCursor: string | null;
        total: number;
      };
      codes.push(...page.items.map((i) => i.code));
      cursor = page.nextCursor;
      expect(page.total).toBe(14);
    }
    expect(codes).toHaveLength(14);
    expect([...codes].sort()).toEqual(codes);
    expect(
      (await get("/api/v1/matters/no-such-case", accessToken)).status,
    ).toBe(404);
  });

  it("exports the case as the parts its manifest names, each at its own path", async () => {
    const { accessToken } = await signIn();
    const manifest = (await (
      await get("/api/v1/matters/sample-calder-freight/export", accessToken)
    ).json()) as {
      parts: { key: string; path: string }[];
    };
    expect(manifest.parts.map((p) => p.key)).toEqual([
      "case",
      "evidence",
      "counts",
    ]);
    const counts = await get(manifest.parts[2]!.path, accessToken);
    expect(counts.headers.get("content-type")).toMatch(/^text\/csv/);
    expect((await counts.text()).split("\r\n")[0]).toBe("Number,Title");
    const details = await get(manifest.parts[0]!.path, accessToken);
    expect(((await details.json()) as { id: string }).id).toBe(
      "sample-calder-freight",
    );
    expect(
      (
        await get(
          "/api/v1/matters/sample-calder-freight/export/secrets.txt",
          accessToken,
        )
      ).status,
    ).toBe(404);
    expect(
      (await get("/api/v1/matters/no-such-case/export", accessToken)).status,
    ).toBe(404);
  });

  it("creates a case that the list then holds, and refuses a malformed one", async () => {
    const { accessToken } = await signIn();
    const created = await post(
      "/api/v1/firms/firm-harrow-vance/matters",
      {
        from: "form",
        practiceArea: "LITIGATION",
        name: "  Pell v. Darrow ",
        newClient: "Pell",
      },
      accessToken,
    );
    expect(created.status).toBe(201);
    const matter = (await created.json()) as { id: string; name: string };
    expect(matter.name).toBe("Pell v. Darrow");
    const list = (await (await get("/api/v1/matters", accessToken)).json()) as {
      matters: { id: string }[];
    };
    expect(list.matters.map((m) => m.id)).toContain(matter.id);
    const bad = await post(
      "/api/v1/firms/firm-harrow-vance/matters",
      { from: "form", name: "" },
      accessToken,
    );
    expect(bad.status).toBe(400);
  });
});

describe("transfers", () => {
  const path = "/api/v1/matters/sample-calder-freight/uploads";
  const file = Buffer.from(
    "Deposition of Priya Raman, 14 May 2024.\n".repeat(500),
  );
  const sha256 = createHash("sha256").update(file).digest("hex");
  const put = (url: string, token: string, chunk: Buffer) =>
    fetch(base + url, {
      method: "PUT",
      headers: {
        authorization: `Bearer ${token}`,
        "content-type": "application/octet-stream",
      },
      body: new Uint8Array(chunk),
    });

  it("resumes at the service's offset, checks the whole file and adds it to evidence", async () => {
    const { accessToken } = await signIn();
    const announce = {
      filename: "Raman deposition.txt",
      size: file.length,
      sha256,
      mimeType: "text/plain",
    };
    const started = (await (
      await post(path, announce, accessToken)
    ).json()) as { uploadId: string; received: number };
    expect(started.received).toBe(0);
    const own = `${path}/${started.uploadId}`;
    expect(
      (await put(`${own}?offset=0`, accessToken, file.subarray(0, 8000)))
        .status,
    ).toBe(200);

    const early = await put(
      `${own}?offset=0`,
      accessToken,
      file.subarray(0, 8000),
    );
    expect(early.status).toBe(409);
    expect(await early.json()).toMatchObject({ current: { received: 8000 } });
    // Starting the same file again continues the upload already under way.
    expect(await (await post(path, announce, accessToken)).json()).toEqual({
      uploadId: started.uploadId,
      received: 8000,
    });

    expect(
      (await put(`${own}?offset=8000`, accessToken, file.subarray(8000)))
        .status,
    ).toBe(200);
    const done = await post(
      `${own}/complete`,
      { custodian: "Priya Raman", source: null },
      accessToken,
    );
    expect(done.status).toBe(200);
    const row = (await done.json()) as { id: string; code: string };
    expect(row.code).toMatch(/^CAL-\d{4}$/);

    const download = await get(
      `/api/v1/matters/sample-calder-freight/evidence/${row.id}/file`,
      accessToken,
    );
    expect(download.headers.get("content-type")).toBe("text/plain");
    expect(Buffer.from(await download.arrayBuffer()).equals(file)).toBe(true);

    const again = await post(path, announce, accessToken);
    expect(again.status).toBe(409);
    expect(await again.json()).toEqual({
      error: {
        code: "duplicate",
        message: `That file is already evidence ${row.code}.`,
      },
      duplicateOf: { id: row.id, code: row.code },
    });
  });

  it("refuses to complete a file whose bytes are not the announced ones", async () => {
    const { accessToken } = await signIn();
    const other = Buffer.from("not the deposition");
    const started = (await (
      await post(
        path,
        {
          filename: "x.txt",
          size: other.length,
          sha256,
          mimeType: "text/plain",
        },
        accessToken,
      )
    ).json()) as { uploadId: string };
    await put(`${path}/${started.uploadId}?offset=0`, accessToken, other);
    const done = await post(
      `${path}/${started.uploadId}/complete`,
      null,
      accessToken,
    );
    expect(done.status).toBe(422);
  });

  it("reads a pleading posted as multipart form data", async () => {
    const { accessToken } = await signIn();
    const form = new FormData();
    form.set(
      "file",
      new Blob(["%PDF-1.4 complaint"], { type: "application/pdf" }),
      "complaint.pdf",
    );
    const answer = await fetch(
      `${base}/api/v1/firms/firm-harrow-vance/caption`,
      {
        method: "POST",
        headers: { authorization: `Bearer ${accessToken}` },
        body: form,
      },
    );
    expect(answer.status).toBe(200);
    expect(await answer.json()).toMatchObject({
      kind: "COMPLAINT",
      paragraphs: 68,
      counts: 7,
      scanned: false,
    });
    const empty = new FormData();
    empty.set("other", "x");
    const refused = await fetch(
      `${base}/api/v1/firms/firm-harrow-vance/caption`,
      {
        method: "POST",
        headers: { authorization: `Bearer ${accessToken}` },
        body: empty,
      },
    );
    expect(refused.status).toBe(400);
  });

  it("streams the recorded reading as server-sent events", async () => {
    const { accessToken } = await signIn();
    const answer = await post(
      "/api/v1/matters/sample-calder-freight/evidence/cal-0101/read",
      {},
      accessToken,
    );
    expect(answer.headers.get("content-type")).toBe("text/event-stream");
    const blocks = (await answer.text()).split("\n\n").filter(Boolean);
    expect(blocks).toHaveLength(100);
    expect(blocks[0]).toMatch(/^event: parsed\ndata: \{/);
    expect(blocks.at(-1)).toMatch(/^event: done\n/);

    const review = await post(
      "/api/v1/matters/sample-calder-freight/evidence/cal-0101/read?mode=review",
      {},
      accessToken,
    );
    const done = (await review.text()).split("\n\n").filter(Boolean).at(-1)!;
    const result = JSON.parse(done.slice(done.indexOf("data: ") + 6)) as {
      ingestionId: string;
      proposal: { counts: unknown[] };
    };
    expect(result.ingestionId).toBe("ing-cal-0101");
    expect(result.proposal.counts.length).toBeGreaterThan(0);
  });
});

describe("Router", () => {
  it("decodes placeholders as form values and tells a wrong method from no route", () => {
    const router = new Router([
      {
        method: "GET",
        path: "/api/v1/matters/:matter/uploads/:upload",
        handle: () => ({ kind: "empty", status: 204 }),
      },
    ]);
    const found = router.match(
      "GET",
      "/api/v1/matters/a+b%2Bc%2Fd/uploads/up_1",
    );
    expect(found.kind === "found" && found.params).toEqual({
      matter: "a b+c/d",
      upload: "up_1",
    });
    expect(router.match("POST", "/api/v1/matters/m/uploads/u").kind).toBe(
      "wrong-method",
    );
    expect(router.match("GET", "/api/v1/matters/m/uploads/u/more").kind).toBe(
      "none",
    );
  });
});
