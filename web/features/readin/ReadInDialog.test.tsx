import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import {
  installFakeShell,
  removeFakeShell,
} from "../../shared/testing/fakeShell";

const rows = [
  {
    id: "e1",
    code: "CAL-0001",
    title: "Complaint",
    mimeType: "application/pdf",
    dateCreated: "2024-03-05",
  },
  {
    id: "e2",
    code: "CAL-0002",
    title: "Photo of bins",
    mimeType: "image/jpeg",
    dateCreated: null,
  },
];

function renderDialog(
  Dialog: typeof import("./ReadInDialog").ReadInDialog,
  onClose = vi.fn(),
) {
  const client = new QueryClient();
  render(
    <QueryClientProvider client={client}>
      <Dialog
        matterId="m1"
        initial={null}
        rows={rows}
        canUpload
        onClose={onClose}
      />
    </QueryClientProvider>,
  );
  return onClose;
}

describe("ReadInDialog", () => {
  afterEach(() => {
    vi.useRealTimers();
    removeFakeShell();
    localStorage.clear();
  });

  it("plays the sample complaint from a chosen row and applies the picks", async () => {
    const { ReadInDialog } = await import("./ReadInDialog");
    vi.useFakeTimers(); // after the import: loading a module must not wait on a faked clock
    const onClose = renderDialog(ReadInDialog);
    expect(screen.queryByText("Photo of bins")).toBeNull(); // only PDF and Word documents
    fireEvent.keyDown(
      screen.getByPlaceholderText("Filter PDF and Word documents"),
      { key: "Enter" },
    );
    expect(
      screen.getByRole("dialog", {
        name: "Read In a Pleading — CAL-0001 · Complaint",
      }),
    ).toBeTruthy();
    await act(async () => vi.advanceTimersByTimeAsync(60_000));
    expect(screen.getByText("Claims · 7 of 7")).toBeTruthy();
    expect(screen.getByText("Allegations · 30 of 30")).toBeTruthy();
    fireEvent.click(screen.getByRole("checkbox", { name: "All Claims" }));
    expect(screen.getByText("Claims · 0 of 7")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Add to Case" }));
    await act(async () => vi.advanceTimersByTimeAsync(500));
    expect(onClose).toHaveBeenCalled();
  }, 90_000); // a ceiling for a minute of playback rendered tick by tick on a busy machine

  it("fails the reading with the service's message when the stream cannot start", async () => {
    const shell = installFakeShell("case-m1");
    localStorage.setItem("zr.backend", "live");
    shell.commands.set("api_stream", () =>
      Promise.reject({
        status: 403,
        code: "forbidden",
        message: "Reading is not allowed.",
      }),
    );
    const { ReadInDialog } = await import("./ReadInDialog");
    vi.useFakeTimers(); // after the import: loading a module must not wait on a faked clock
    renderDialog(ReadInDialog);
    await act(async () => fireEvent.click(screen.getByText("Complaint")));
    await act(async () => vi.advanceTimersByTimeAsync(200));
    expect(screen.getByText("The reading stopped")).toBeTruthy();
    expect(screen.getByText("Reading is not allowed.")).toBeTruthy();
    expect(shell.calls[0]).toMatchObject({
      cmd: "api_stream",
      args: {
        path: "/api/v1/matters/m1/evidence/e1/read?mode=review",
        body: {},
      },
    });
  });
});
