import { afterAll, beforeAll, describe, expect, it } from "vitest";
import {
  installFakeShell,
  removeFakeShell,
  type FakeShell,
} from "../testing/fakeShell";

let shell: FakeShell;
let askAssistant: typeof import("./assistant").askAssistant;

// One import under the fake shell serves every test; a ceiling, not a wait, for a busy machine.
beforeAll(async () => {
  shell = installFakeShell("case-m1");
  ({ askAssistant } = await import("./assistant"));
}, 60_000);
afterAll(() => removeFakeShell());

/** api_stream answers with these events for its own id, plus one of another stream. */
function streamOf(events: { event: string; data: unknown }[], fail?: unknown) {
  shell.commands.set("api_stream", (args) => {
    shell.dispatch("stream", {
      id: "someone-else",
      event: "message",
      data: "not ours",
    });
    for (const e of events) shell.dispatch("stream", { id: args.id, ...e });
    if (fail) throw fail;
    return null;
  });
}

describe("askAssistant on the live service", () => {
  it("gathers the text of its own stream's events and sends the question with its focus", async () => {
    localStorage.setItem("zr.backend", "live");
    streamOf([
      { event: "message", data: "The bill " },
      { event: "delta", data: { text: "was signed by Priya Raman." } },
      { event: "end", data: null },
    ]);
    let text = "";
    await askAssistant(
      "m1",
      "Who signed it?",
      { evidenceId: "cal-0201", label: "CAL-0201" },
      (piece) => (text += piece),
    );
    expect(text).toBe("The bill was signed by Priya Raman.");
    const call = shell.calls.at(-1)!;
    expect(call.args.path).toBe("/api/v1/matters/m1/assistant/ask");
    expect(call.args.body).toEqual({
      question: "Who signed it?",
      focus: { evidenceId: "cal-0201", label: "CAL-0201" },
    });
    expect(shell.listenerCount("stream")).toBe(0);
  });

  it("rejects with the service's message when the stream reports an error", async () => {
    localStorage.setItem("zr.backend", "live");
    const refused = {
      status: 403,
      code: "forbidden",
      message: "AI is off for this case.",
    };
    streamOf(
      [{ event: "error", data: { error: "AI is off for this case." } }],
      refused,
    );
    await expect(
      askAssistant("m1", "Why?", null, () => {}),
    ).rejects.toMatchObject({
      status: 403,
      message: "AI is off for this case.",
    });
    expect(shell.listenerCount("stream")).toBe(0);
  });
});
