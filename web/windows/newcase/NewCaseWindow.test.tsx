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
    const { sampleOpenedCases } = await import("../../shared/sample/opened");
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

  it("shows a failed opening of a case made by hand and opens that same case on the next try", async () => {
    const shell = installFakeShell("newcase");
    localStorage.setItem("zr.backend", "live");
    shell.ops.set("window.setTitle", () => null);
    shell.ops.set("window.close", () => null);
    const firm = {
      id: "f1",
      name: "Harrow",
      role: "OWNER",
      canOpenCases: true,
      empty: false,
      practiceAreas: ["LITIGATION"],
      litigation: true,
    };
    const made = {
      id: "m9",
      name: "Quill v. Ash",
      caption: "Quill v. Ash",
      court: null,
      caseNumber: null,
      role: "LEAD_ATTORNEY",
      closedAt: null,
      firm,
    };
    shell.commands.set("api_request", (args) =>
      (args as { method: string }).method === "POST" ? made : { items: [firm] },
    );
    let opens = 0;
    shell.commands.set("open_case", () =>
      ++opens === 1 ? Promise.reject("the window couldn't be built") : null,
    );
    await renderWindow();
    await screen.findByRole("button", { name: "Fill In by Hand" });
    click("Fill In by Hand");
    fireEvent.change(screen.getByRole("textbox", { name: "Case Name" }), {
      target: { value: "Quill v. Ash" },
    });
    fireEvent.change(screen.getByRole("textbox", { name: /Client/ }), {
      target: { value: "Quill Ltd" },
    });
    await act(async () => click("Open Case"));
    expect(
      (
        await screen.findByText(
          "The case couldn’t be opened. the window couldn't be built",
        )
      ).className,
    ).toBe("newcase-problem");
    await act(async () => click("Open Case"));
    await vi.waitFor(() => expect(opens).toBe(2));
    const posts = shell.calls.filter(
      (c) =>
        c.cmd === "api_request" &&
        (c.args as { method: string }).method === "POST",
    );
    expect(posts).toHaveLength(1);
    expect(
      shell.calls.filter((c) => c.cmd === "open_case").map((c) => c.args),
    ).toEqual([
      { matterId: "m9", title: "Quill v. Ash" },
      { matterId: "m9", title: "Quill v. Ash" },
    ]);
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

  it("keeps the focus on the button that moved it on, now the next step's", async () => {
    await renderWindow();
    await screen.findByRole("button", { name: "Try the Sample Complaint" });
    click("Try the Sample Complaint");
    const next = screen.getByRole("button", { name: "Continue" });
    next.focus();
    fireEvent.click(next);
    expect(document.activeElement).toBe(
      screen.getByRole("button", { name: "Read the Pleading" }),
    );
  });
});
