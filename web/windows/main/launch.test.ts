import { describe, expect, it } from "vitest";
import {
  initialLaunch,
  launchAtOnce,
  launchReducer,
  runLaunchFlow,
  type LaunchEvent,
  type LaunchInputs,
  type LaunchState,
} from "./launch";

type Answer<T> = T | { fails: unknown };

function inputs(row: {
  inShell: boolean;
  choice?: "live" | "sample" | null;
  stage?: string | null;
  newer?: boolean;
  restore?: Answer<boolean>;
}) {
  const asked: string[] = [];
  const given: LaunchInputs = {
    inShell: row.inShell,
    stage: row.stage ?? null,
    choice: row.choice ?? null,
    needsNewerApp: async () => {
      asked.push("meta");
      return row.newer ?? false;
    },
    restore: async () => {
      asked.push("restore");
      const answer = row.restore ?? true;
      if (typeof answer === "object") throw answer.fails;
      return answer;
    },
  };
  return { given, asked };
}

describe("runLaunchFlow", () => {
  it.each([
    {
      name: "outside the shell",
      row: { inShell: false, choice: "live" },
      state: "cases",
      asked: [],
    },
    {
      name: "outside the shell, stage signin",
      row: { inShell: false, stage: "signin" },
      state: "signin",
      asked: [],
    },
    {
      name: "outside the shell, stage update",
      row: { inShell: false, stage: "update" },
      state: "update",
      asked: [],
    },
    {
      name: "outside the shell, another stage",
      row: { inShell: false, stage: "cases" },
      state: "cases",
      asked: [],
    },
    {
      name: "inside, stage ignored",
      row: { inShell: true, stage: "update" },
      state: "signin",
      asked: [],
    },
    {
      name: "inside, no choice",
      row: { inShell: true, choice: null },
      state: "signin",
      asked: [],
    },
    {
      name: "inside, sample",
      row: { inShell: true, choice: "sample" },
      state: "signin",
      asked: [],
    },
    {
      name: "live, meta too new",
      row: { inShell: true, choice: "live", newer: true },
      state: "update",
      asked: ["meta"],
    },
    {
      name: "live, restored",
      row: { inShell: true, choice: "live", restore: true },
      state: "cases",
      asked: ["meta", "restore"],
    },
    {
      name: "live, nothing to restore",
      row: { inShell: true, choice: "live", restore: false },
      state: "signin",
      asked: ["meta", "restore"],
    },
  ] as {
    name: string;
    row: Parameters<typeof inputs>[0];
    state: LaunchState;
    asked: string[];
  }[])("$name → $state", async ({ row, state, asked }) => {
    const probe = inputs(row);
    expect(await runLaunchFlow(probe.given)).toEqual({ state, error: null });
    expect(probe.asked).toEqual(asked);
    // The first render shows the same screen whenever no server is asked for it.
    expect(launchAtOnce(probe.given)).toBe(asked.length ? null : state);
  });

  it.each([
    {
      fails: { status: 0, code: "network", message: "Can’t reach the server." },
      error: "Can’t reach the server.",
    },
    { fails: "keychain locked", error: "Can’t reach Brivel OZT." },
    { fails: new TypeError("boom"), error: "Can’t reach Brivel OZT." },
  ])(
    "a failing restore shows the sign-in screen with $error",
    async ({ fails, error }) => {
      const probe = inputs({
        inShell: true,
        choice: "live",
        restore: { fails },
      });
      expect(await runLaunchFlow(probe.given)).toEqual({
        state: "signin",
        error,
      });
    },
  );
});

describe("launchReducer", () => {
  const at = (state: LaunchState, error: string | null = null) => ({
    state,
    error,
    session: 0,
  });
  it.each([
    {
      from: at("checking", "old"),
      event: { type: "launchStarted" },
      to: "checking",
      error: null,
    },
    {
      from: at("signin", "Sign-in was cancelled."),
      event: { type: "signInStarted" },
      to: "waiting",
      error: null,
    },
    {
      from: at("waiting"),
      event: { type: "cancelled" },
      to: "signin",
      error: null,
    },
    {
      from: at("signin"),
      event: { type: "signedIn" },
      to: "cases",
      error: null,
    },
    {
      from: at("waiting"),
      event: { type: "signInFailed", error: "Timed out." },
      to: "signin",
      error: "Timed out.",
    },
    {
      from: at("signin"),
      event: { type: "signInFailed", error: "Timed out." },
      to: "signin",
      error: "Timed out.",
    },
    {
      from: at("cases"),
      event: { type: "signInFailed", error: "Timed out." },
      to: "cases",
      error: null,
    },
    {
      from: at("signin"),
      event: { type: "sampleChosen" },
      to: "cases",
      error: null,
    },
    {
      from: at("cases"),
      event: { type: "signedOut", inShell: true },
      to: "signin",
      error: null,
    },
    {
      from: at("cases"),
      event: { type: "signedOut", inShell: false },
      to: "cases",
      error: null,
    },
    {
      from: at("cases"),
      event: { type: "signedOutIdle", error: "idle" },
      to: "signin",
      error: "idle",
    },
  ] as {
    from: ReturnType<typeof at>;
    event: LaunchEvent;
    to: LaunchState;
    error: string | null;
  }[])("$from.state + $event.type → $to", ({ from, event, to, error }) => {
    const next = launchReducer(from, event);
    expect(next.state).toBe(to);
    expect(next.error).toBe(error);
  });

  it("starts a new session for the cases screen at every change of session", () => {
    let view = launchReducer(initialLaunch, {
      type: "launched",
      state: "signin",
      error: null,
    });
    view = launchReducer(view, { type: "signedIn" });
    const first = view.session;
    view = launchReducer(view, { type: "signedOut", inShell: false });
    expect(view.session).toBeGreaterThan(first);
  });
});
