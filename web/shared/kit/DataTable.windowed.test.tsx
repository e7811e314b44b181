import { fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { describe, expect, it } from "vitest";
import { DataTable, type Column } from "./DataTable";
import { scrollToShow, windowOf, WINDOWED_FROM } from "./tableLogic";

describe("windowOf", () => {
  it.each([
    {
      count: WINDOWED_FROM - 1,
      top: 5000,
      height: 600,
      want: { first: 0, last: WINDOWED_FROM - 1 },
    },
    { count: 10_000, top: 0, height: 620, want: { first: 0, last: 28 } },
    {
      count: 10_000,
      top: 31_000,
      height: 620,
      want: { first: 990, last: 1028 },
    },
    {
      count: 10_000,
      top: 309_412,
      height: 620,
      want: { first: 9972, last: 10_000 },
    }, // scrolled to the end
  ])(
    "renders rows $want.first to $want.last of $count at scroll $top",
    ({ count, top, height, want }) => {
      expect(windowOf(count, top, height)).toEqual(want);
    },
  );
});

describe("scrollToShow", () => {
  it.each([
    { index: 5, top: 0, want: 0 }, // already in view
    { index: 100, top: 0, want: 32 + 100 * 31 + 31 - 600 }, // below: its bottom meets the viewport's
    { index: 10, top: 2000, want: 310 }, // above: its top meets the header's bottom
  ])("brings row $index into view from $top", ({ index, top, want }) => {
    expect(scrollToShow(index, top, 600)).toBe(want);
  });
});

interface Row {
  id: string;
  n: number;
}

const columns: Column<Row>[] = [
  {
    key: "n",
    label: "Number",
    width: "100px",
    sort: (r) => r.n,
    render: (r) => r.n,
  },
];
const many: Row[] = Array.from({ length: 5000 }, (_, i) => ({
  id: `r${i}`,
  n: i,
}));

function Harness() {
  const [selection, setSelection] = useState<string[]>([]);
  return (
    <>
      <output data-testid="sel">{selection.join(",")}</output>
      <DataTable
        columns={columns}
        rows={many}
        getId={(r) => r.id}
        selection={selection}
        onSelection={setSelection}
        label="Many"
      />
    </>
  );
}

describe("DataTable with a long list", () => {
  it("renders a window of rows yet selects and sorts over all of them", () => {
    render(<Harness />);
    const grid = screen.getByRole("grid", { name: "Many" });
    const rendered = () => [
      ...grid.querySelectorAll<HTMLElement>("[role=row][data-id]"),
    ];
    expect(rendered().length).toBeLessThan(100);
    expect(grid.getAttribute("aria-rowcount")).toBe("5001");
    fireEvent.keyDown(grid, { key: "End" });
    expect(screen.getByTestId("sel").textContent).toBe("r4999");
    fireEvent.keyDown(grid, { key: "a", ctrlKey: true });
    expect(screen.getByTestId("sel").textContent!.split(",")).toHaveLength(
      5000,
    );
    fireEvent.click(screen.getByRole("columnheader", { name: "Number" }));
    fireEvent.click(screen.getByRole("columnheader", { name: "Number" }));
    expect(rendered()[0]!.dataset.id).toBe("r4999");
    expect(rendered()[0]!.getAttribute("aria-rowindex")).toBe("2");
  });
});
