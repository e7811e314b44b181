import { QueryClientProvider } from "@tanstack/react-query";
import { fireEvent, render, screen } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { makeQueryClient } from "../../shared/contract/queryClient";
import { fakeAreaContext } from "../../shared/frame/testing/areaContext";
import { ReportsDialog } from "./ReportsDialog";
import { ReportView } from "./ReportView";

describe("ReportsDialog", () => {
  it("opens the chosen report in a tab and the audit log in a window", () => {
    const ctx = fakeAreaContext();
    const onClose = vi.fn();
    const { unmount } = render(<ReportsDialog ctx={ctx} onClose={onClose} />);
    fireEvent.click(screen.getByRole("option", { name: /Counts/ }));
    fireEvent.click(screen.getByRole("button", { name: "Open" }));
    expect(ctx.openItem).toHaveBeenCalledWith("report", "counts", "Counts");
    expect(onClose).toHaveBeenCalledTimes(1);
    unmount();
    render(<ReportsDialog ctx={ctx} onClose={onClose} />);
    fireEvent.doubleClick(screen.getByRole("option", { name: /Audit Log/ }));
    expect(ctx.openWindow).toHaveBeenCalledWith("audit", "log", "Audit Log");
  });

  it("offers only what the user's capabilities allow", () => {
    const { unmount } = render(
      <ReportsDialog
        ctx={fakeAreaContext({ can: (c) => c === "report.read" })}
        onClose={() => {}}
      />,
    );
    expect(
      screen
        .getAllByRole("option")
        .map((o) => o.querySelector(".reports-title")!.textContent),
    ).toEqual(["Evidence index", "Counts"]);
    unmount();
    render(
      <ReportsDialog
        ctx={fakeAreaContext({ can: () => false })}
        onClose={() => {}}
      />,
    );
    expect(
      screen.getByText("You can’t open reports on this case."),
    ).toBeTruthy();
    expect(
      (screen.getByRole("button", { name: "Open" }) as HTMLButtonElement)
        .disabled,
    ).toBe(true);
  });
});

describe("ReportView", () => {
  it("builds the evidence index from the case's evidence rows", async () => {
    render(
      <QueryClientProvider client={makeQueryClient()}>
        <ReportView ctx={fakeAreaContext()} id="evidence-index" mode="tab" />
      </QueryClientProvider>,
    );
    expect(
      await screen.findByText("Master freight services agreement"),
    ).toBeTruthy();
    expect(document.querySelectorAll(".printable tbody tr")).toHaveLength(14);
  });
});
