import { fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { describe, expect, it } from "vitest";
import { fakeAreaContext } from "../../shared/frame/testing/areaContext";
import { QuickLook } from "./QuickLook";

/** A list that opens the quick look on Space, as the area lists do. */
function List() {
  const [open, setOpen] = useState(false);
  return (
    <>
      <div
        role="grid"
        aria-label="Facts"
        tabIndex={0}
        onKeyDown={(event) => event.key === " " && setOpen(true)}
      />
      {open && (
        <QuickLook
          target={{ kind: "fact", id: "f3", title: "Fact 3" }}
          ctx={fakeAreaContext()}
          onClose={() => setOpen(false)}
        />
      )}
    </>
  );
}

describe("QuickLook", () => {
  it.each([
    {
      how: "Escape",
      close: () =>
        fireEvent.keyDown(document.activeElement!, { key: "Escape" }),
    },
    {
      how: "Space",
      close: () => fireEvent.keyDown(document.activeElement!, { key: " " }),
    },
    {
      how: "its close button",
      close: () =>
        fireEvent.click(screen.getByRole("button", { name: "Close" })),
    },
  ])("gives the keyboard back to the list when closed by $how", ({ close }) => {
    render(<List />);
    const grid = screen.getByRole("grid", { name: "Facts" });
    grid.focus();
    fireEvent.keyDown(grid, { key: " " });
    const look = screen.getByRole("dialog", { name: "Fact 3" });
    expect(look.contains(document.activeElement)).toBe(true);

    close();
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(document.activeElement).toBe(grid);
  });
});
