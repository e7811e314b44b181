import { QueryClientProvider } from "@tanstack/react-query";
import { fireEvent, render, screen } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { makeQueryClient } from "../shared/contract/queryClient";
import "./areaRegistry";
import { findAreaModule, findItemView, navAreas } from "../shared/frame/areas";
import { fakeAreaContext } from "../shared/frame/testing/areaContext";

const kinds = [
  "count",
  "fact",
  "issue",
  "contradiction",
  "request",
  "disclosure",
  "production",
  "pleading",
  "evidence",
  "witness",
  "person",
  "affidavit",
  "transaction",
  "damage",
  "authority",
  "folder",
  "timeEntry",
  "document",
  "report",
  "audit",
];

describe("the area registrations", () => {
  it("give every navigator area a page and the reports none", () => {
    for (const row of navAreas)
      expect(findAreaModule(row.id)?.List, row.id).toBeTypeOf("function");
    expect(findAreaModule("reports")?.List).toBeUndefined();
  });

  it.each(kinds)("register a view for the item kind %s", (kind) => {
    expect(findItemView(kind)).toBeTypeOf("function");
  });

  it("list the sample case's evidence and leave areas they do not read as placeholders", async () => {
    const client = makeQueryClient();
    const Evidence = findAreaModule("evidence")!.List!;
    const Facts = findAreaModule("facts")!.List!;
    render(
      <QueryClientProvider client={client}>
        <Evidence ctx={fakeAreaContext()} />
        <Facts ctx={fakeAreaContext()} />
      </QueryClientProvider>,
    );
    expect(await screen.findByText("Bill of lading 4471")).toBeTruthy();
    expect(
      screen
        .getByRole("grid", { name: "Evidence" })
        .querySelectorAll("[role=row][data-id]"),
    ).toHaveLength(14);
    expect(screen.getByRole("heading", { name: "Facts" })).toBeTruthy();
    expect(screen.getByText("Phase 2")).toBeTruthy();
  });

  it("opens an evidence row in a tab, a window and the quick look", async () => {
    const ctx = fakeAreaContext();
    const Evidence = findAreaModule("evidence")!.List!;
    render(
      <QueryClientProvider client={makeQueryClient()}>
        <Evidence ctx={ctx} />
      </QueryClientProvider>,
    );
    await screen.findByText("Complaint");
    const grid = screen.getByRole("grid", { name: "Evidence" });
    fireEvent.keyDown(grid, { key: "ArrowDown" });
    fireEvent.keyDown(grid, { key: "Enter" });
    fireEvent.keyDown(grid, { key: "Enter", ctrlKey: true });
    fireEvent.keyDown(grid, { key: " " });
    expect(ctx.openItem).toHaveBeenCalledWith(
      "evidence",
      "cal-0101",
      "CAL-0101 · Complaint",
    );
    expect(ctx.openWindow).toHaveBeenCalledWith(
      "evidence",
      "cal-0101",
      "CAL-0101 · Complaint",
    );
    expect(ctx.quickLook).toHaveBeenCalledWith(
      "evidence",
      "cal-0101",
      "CAL-0101 · Complaint",
    );
  });
});
