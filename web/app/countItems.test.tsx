import { QueryClientProvider } from "@tanstack/react-query";
import { fireEvent, render, screen, within } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { makeQueryClient } from "../shared/contract/queryClient";
import { SAMPLE_CASE_ID } from "../shared/sample/case";
import { CaseWindow } from "./CaseWindow";

const TITLE = "Count III · Negligent misrepresentation";

// Hidden tab bodies leave the accessibility tree: the one tab panel found is the active tab's.
const visibleBody = () => screen.findByRole("tabpanel");

// Each way into a count, on the sample case with the real areas; all must land on one tab.
const openers: { from: string; open: () => Promise<void> }[] = [
  {
    from: "the navigator",
    open: async () => {
      const nav = await screen.findByRole("navigation", { name: "Case" });
      fireEvent.click(await within(nav).findByTitle(TITLE));
    },
  },
  {
    from: "the overview",
    open: async () => {
      const body = await visibleBody();
      fireEvent.click(
        await within(body).findByRole("button", {
          name: /Negligent misrepresentation/,
        }),
      );
    },
  },
  {
    from: "the counts list",
    open: async () => {
      const nav = await screen.findByRole("navigation", { name: "Case" });
      fireEvent.click(within(nav).getByRole("button", { name: /^Counts/ }));
      const grid = await within(await visibleBody()).findByRole("grid", {
        name: "Counts",
      });
      await within(grid).findByText("Negligent misrepresentation");
      for (let i = 0; i < 3; i++) fireEvent.keyDown(grid, { key: "ArrowDown" });
      fireEvent.keyDown(grid, { key: "Enter" });
    },
  },
];

describe("a count", () => {
  it.each(openers)("opens from $from as the same item", async ({ open }) => {
    render(
      <QueryClientProvider client={makeQueryClient()}>
        <CaseWindow matterId={SAMPLE_CASE_ID} />
      </QueryClientProvider>,
    );
    await open();
    const tab = await screen.findByRole("tab", { name: TITLE });
    expect(tab.getAttribute("aria-selected")).toBe("true");
    const body = await visibleBody();
    expect(await within(body).findByText("Count 3")).toBeTruthy();
    expect(
      within(body).queryByText("This count is no longer in the case."),
    ).toBeNull();
  });
});
