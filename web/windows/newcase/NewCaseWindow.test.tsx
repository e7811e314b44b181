import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import {
  installFakeShell,
  removeFakeShell,
} from "../../shared/testing/fakeShell";

async function renderWindow(fakeTime = false) {
  const { NewCaseWindow } = await import("./NewCaseWindow");
  const { browserNav } = await import("../../shared/frame/browser");
  if (fakeTime) vi.useFakeTimers(); // after the imports, before the playback's tick starts
  const assign = vi.spyOn(browserNav, "assign").mockImplementation(() => {});
  render(
    <QueryClientProvider
      client={
        new QueryClient({ defaultOptions: { queries: { retry: false } } })
      }
    >
      <NewCaseWindow />
    </QueryClientProvider>,
  );
  return { assign };
}

const click = (name: string) =>
  fireEvent.click(screen.getByRole("button", { name }));

describe("NewCaseWindow", () => {
  afterEach(() => {
    vi.useRealTimers();
    vi.restoreAllMocks();
    removeFakeShell();
  });

  it("plays the sample complaint to its summary and creates the case only on “Open Case”", async () => {
    const { assign } = await renderWindow(true);
    await act(async () => vi.advanceTimersByTimeAsync(300)); // the sample firm list
    click("Try the Sample Complaint");
    expect(
      (screen.getByRole("textbox", { name: "Case Name" }) as HTMLInputElement)
        .value,
    ).toBe("Marlowe Orchards v. Fenwick Cold Storage");
    click("Continue");
    click("Read the Pleading");
    expect(
      screen
        .getByRole("button", { name: "Read the Pleading" })
        .hasAttribute("disabled"),
    ).toBe(true); // no side yet
    fireEvent.click(screen.getByRole("radio", { name: /Plaintiff/ }));
    click("Read the Pleading");
    const { sampleOpenedCases } =
      await import("../../shared/contract/sample/opened");
    await act(async () => vi.advanceTimersByTimeAsync(60_000));
    expect(
      screen.getByRole("region", { name: "What You Must Prove" }),
    ).toBeTruthy();
    expect(screen.getByText("Sought · ¶67")).toBeTruthy();
    expect(sampleOpenedCases()).toHaveLength(0);
    click("Open Case");
    await act(async () => vi.advanceTimersByTimeAsync(500));
    expect(sampleOpenedCases().map((m) => m.name)).toEqual([
      "Marlowe Orchards v. Fenwick Cold Storage",
    ]);
    expect(assign).toHaveBeenCalledWith(
      expect.stringMatching(/^\?view=case&matter=sample-marlowe-orchards/),
    );
  }, 90_000); // a ceiling for a minute of playback rendered tick by tick on a busy machine

  it("keeps “Continue” off when the pleading read has no paragraphs, no counts and is no scan", async () => {
    const shell = installFakeShell("newcase");
    localStorage.setItem("zr.backend", "live");
    shell.ops.set("dialog.open", () => "/home/me/letter.pdf");
    shell.ops.set("window.setTitle", () => null);
    shell.commands.set("api_request", () => ({
      items: [
        {
          id: "f1",
          name: "Harrow",
          role: "OWNER",
          canOpenCases: true,
          empty: false,
          practiceAreas: [],
          litigation: true,
        },
      ],
    }));
    shell.commands.set("api_multipart", () => ({
      fields: {
        name: "",
        court: "",
        caseNumber: "",
        judge: "",
        plaintiffs: "",
        defendants: "",
        juryDemand: false,
      },
      kind: "letter",
      title: null,
      scanned: false,
      paragraphs: 0,
      counts: 0,
    }));
    await renderWindow();
    await screen.findByText("Open a Case from a Pleading");
    await act(async () => click("Choose File…"));
    expect(
      await screen.findByText(
        "No numbered paragraphs found. Choose a complaint or petition.",
      ),
    ).toBeTruthy();
    expect(screen.getByText("letter.pdf")).toBeTruthy();
    expect(
      screen.getByRole("button", { name: "Continue" }).hasAttribute("disabled"),
    ).toBe(true);
    expect(shell.calls.at(-1)).toEqual({
      cmd: "api_multipart",
      args: {
        path: "/api/v1/firms/f1/caption",
        file: "/home/me/letter.pdf",
        field: "file",
      },
    });
    click("Back");
    expect(screen.getByText("Drop the Pleading Here")).toBeTruthy();
  });

  it("says plainly when the user's firms cannot open cases", async () => {
    const shell = installFakeShell("newcase");
    localStorage.setItem("zr.backend", "live");
    shell.ops.set("window.setTitle", () => null);
    shell.commands.set("api_request", () => ({
      items: [
        {
          id: "f1",
          name: "Harrow",
          role: "MEMBER",
          canOpenCases: false,
          empty: false,
          practiceAreas: [],
          litigation: true,
        },
      ],
    }));
    await renderWindow();
    expect(await screen.findByText("You can’t open cases")).toBeTruthy();
  });
});
