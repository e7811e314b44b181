import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeShell, removeFakeShell } from "../testing/fakeShell";
import {
  apiGet,
  apiSend,
  backendKind,
  matterPath,
  SAMPLE_DELAY_MS,
} from "./api";
import { isAppError } from "./errors";
import { MeSchema } from "./records";
import { sampleBuilders } from "../sample";

describe("matterPath", () => {
  it.each([
    { id: "m1", suffix: undefined, want: "/api/v1/matters/m1" },
    {
      id: "a b/c",
      suffix: "/evidence",
      want: "/api/v1/matters/a%20b%2Fc/evidence",
    },
  ])("builds $want", ({ id, suffix, want }) => {
    expect(matterPath(id, suffix)).toBe(want);
  });
});

describe("isAppError", () => {
  it.each([
    { value: { code: "x", message: "y" }, want: true },
    { value: Object.create({ code: "x", message: "y" }), want: true },
    { value: { code: "x" }, want: false },
    { value: null, want: false },
    { value: "code message", want: false },
  ])("answers $want for $value", ({ value, want }) => {
    expect(isAppError(value)).toBe(want);
  });
});

describe("the sample backend", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => {
    vi.useRealTimers();
    vi.restoreAllMocks();
  });

  it("answers a structured copy only after 120 ms", async () => {
    const record = { n: 1, list: [1] };
    vi.spyOn(sampleBuilders, "me").mockReturnValue(record as never);
    const settled = vi.fn();
    void apiGet("/api/v1/me").then(settled);
    record.n = 2; // a change after the call must not reach the answer
    await vi.advanceTimersByTimeAsync(SAMPLE_DELAY_MS - 1);
    expect(settled).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(settled).toHaveBeenCalledWith({ n: 1, list: [1] });
    expect(settled.mock.calls[0]![0]).not.toBe(record);
  });

  it.each([
    { method: "GET", path: "/api/v1/matters/none" }, // the route answers null
    { method: "GET", path: "/api/v1/nowhere" },
    { method: "PUT", path: "/api/v1/account" }, // a path the sample has, not for this method
  ])("rejects $method $path with the not-found record", async (req) => {
    const answer =
      req.method === "GET"
        ? apiGet(req.path)
        : apiSend(req.method, req.path, {});
    const check = expect(answer).rejects.toEqual({
      status: 404,
      code: "not_found",
      message: "Not found.",
    });
    await vi.advanceTimersByTimeAsync(SAMPLE_DELAY_MS);
    await check;
  });

  it("hands the route its path parameters, query and body", async () => {
    const invite = vi.spyOn(sampleBuilders, "invite");
    const evidence = apiGet<{ items: { code: string }[] }>(
      "/api/v1/matters/sample-calder-freight/evidence?q=lading",
    );
    const person = {
      name: "Ada Vance",
      email: "ada@example.com",
      role: "STAFF",
    };
    void apiSend(
      "POST",
      "/api/v1/matters/sample-calder-freight/firm/people",
      person,
    );
    expect(invite).toHaveBeenCalledWith(person);
    await vi.advanceTimersByTimeAsync(SAMPLE_DELAY_MS);
    expect((await evidence).items.map((r) => r.code)).toEqual(["CAL-0201"]);
  });

  it("runs a send's route at once and rejects with the error record it throws", async () => {
    const builder = vi
      .spyOn(sampleBuilders, "saveAccount")
      .mockImplementation(() => {
        throw {
          status: 400,
          code: "bad_request",
          message: "Someone already uses that address.",
        };
      });
    const answer = apiSend("PATCH", "/api/v1/account", { phone: "1" });
    expect(builder).toHaveBeenCalledOnce();
    const check = expect(answer).rejects.toMatchObject({
      code: "bad_request",
      message: "Someone already uses that address.",
    });
    await vi.advanceTimersByTimeAsync(SAMPLE_DELAY_MS);
    await check;
  });

  it("rejects, never throws, when a builder's answer cannot be copied", async () => {
    vi.spyOn(sampleBuilders, "me").mockReturnValue({ run: () => 1 } as never);
    const answer = apiGet("/api/v1/me");
    const check = expect(answer).rejects.toMatchObject({
      status: 0,
      code: "local",
    });
    await vi.advanceTimersByTimeAsync(SAMPLE_DELAY_MS);
    await check;
  });

  it("is the backend outside the shell even with a stored live choice", () => {
    localStorage.setItem("zr.backend", "live");
    expect(backendKind()).toBe("sample");
  });
});

describe("the live backend", () => {
  afterEach(removeFakeShell);

  async function liveApi() {
    const shell = installFakeShell();
    localStorage.setItem("zr.backend", "live");
    const api = await import("./api");
    return { shell, api };
  }

  it("sends GET through api_request with a null body", async () => {
    const { shell, api } = await liveApi();
    shell.commands.set("api_request", () => ({
      id: "u1",
      name: "Avery",
      mfaEnabled: false,
      extra: 1,
    }));
    const me = await api.apiGet("/api/v1/me", MeSchema);
    expect(shell.calls).toEqual([
      {
        cmd: "api_request",
        args: { method: "GET", path: "/api/v1/me", body: null },
      },
    ]);
    expect(me).toEqual({
      id: "u1",
      name: "Avery",
      mfaEnabled: false,
      extra: 1,
    });
  });

  it("turns every rejection into an AppError", async () => {
    const { shell, api } = await liveApi();
    shell.commands.set("api_request", () => {
      throw {
        status: 409,
        code: "conflict",
        message: "Someone else changed it.",
      };
    });
    await expect(
      api.apiSend("PATCH", "/api/v1/x", { a: 1 }),
    ).rejects.toMatchObject({
      status: 409,
      code: "conflict",
    });
    shell.commands.set("api_request", () => {
      throw "invalid args method for command api_request: expected a string";
    });
    await expect(api.apiGet("/api/v1/x")).rejects.toEqual({
      status: 0,
      code: "command",
      message: "invalid args method for command api_request: expected a string",
    });
  });

  it("rejects an answer its schema cannot read instead of passing it on", async () => {
    const { shell, api } = await liveApi();
    shell.commands.set("api_request", () => ({ id: 7 }));
    await expect(api.apiGet("/api/v1/me", MeSchema)).rejects.toMatchObject({
      code: "bad_response",
    });
  });

  it("answers null for an empty answer of a send", async () => {
    const { shell, api } = await liveApi();
    shell.commands.set("api_request", () => undefined);
    await expect(
      api.apiSend("DELETE", "/api/v1/devices", undefined),
    ).resolves.toBeNull();
    expect(shell.calls[0]!.args.body).toBeNull();
  });
});
