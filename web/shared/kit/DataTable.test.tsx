import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { useState } from "react";
import { describe, expect, it, vi } from "vitest";
import { DataTable, type Column } from "./DataTable";

interface Row {
  id: string;
  code: string;
  size: number | null;
}

const rows: Row[] = [
  { id: "a", code: "CAL-10", size: 5 },
  { id: "b", code: "CAL-9", size: null },
  { id: "c", code: "CAL-100", size: 1 },
];

const columns: Column<Row>[] = [
  {
    key: "code",
    label: "Code",
    width: "120px",
    sort: (r) => r.code,
    render: (r) => r.code,
  },
  {
    key: "size",
    label: "Size",
    width: "80px",
    sort: (r) => r.size,
    align: "right",
    render: (r) => r.size ?? "—",
  },
];

function Harness(props: {
  rows?: Row[];
  onOpen?: (r: Row) => void;
  onOpenWindow?: (r: Row) => void;
  onQuickLook?: (r: Row) => void;
  menu?: (r: Row[]) => { label: string; onSelect: () => void }[];
  initial?: string[];
}) {
  const [selection, setSelection] = useState<string[]>(props.initial ?? []);
  return (
    <>
      <output data-testid="sel">{selection.join(",")}</output>
      <DataTable
        columns={columns}
        rows={props.rows ?? rows}
        getId={(r) => r.id}
        selection={selection}
        onSelection={setSelection}
        label="Evidence"
        {...(props.onOpen ? { onOpen: props.onOpen } : {})}
        {...(props.onOpenWindow ? { onOpenWindow: props.onOpenWindow } : {})}
        {...(props.onQuickLook ? { onQuickLook: props.onQuickLook } : {})}
        {...(props.menu ? { menu: props.menu } : {})}
      />
    </>
  );
}

const sel = () => screen.getByTestId("sel").textContent;
const grid = () => screen.getByRole("grid", { name: "Evidence" });
const shownCodes = () =>
  within(grid())
    .getAllByRole("row")
    .slice(1)
    .map((r) => r.querySelector("[role=gridcell]")!.textContent);
const row = (id: string) => grid().querySelector(`[data-id="${id}"]`)!;

describe("DataTable", () => {
  it("sorts on header clicks, digit runs as numbers, nulls last both ways", () => {
    render(<Harness />);
    fireEvent.click(screen.getByRole("columnheader", { name: "Code" }));
    expect(shownCodes()).toEqual(["CAL-9", "CAL-10", "CAL-100"]);
    fireEvent.click(screen.getByRole("columnheader", { name: "Code" }));
    expect(shownCodes()).toEqual(["CAL-100", "CAL-10", "CAL-9"]);
    fireEvent.click(screen.getByRole("columnheader", { name: "Size" }));
    expect(shownCodes()).toEqual(["CAL-100", "CAL-10", "CAL-9"]);
    fireEvent.click(screen.getByRole("columnheader", { name: "Size" }));
    expect(shownCodes()).toEqual(["CAL-10", "CAL-100", "CAL-9"]);
  });

  it("selects by click, adds with ctrl, ranges with shift", () => {
    render(<Harness />);
    fireEvent.mouseDown(row("a"));
    expect(sel()).toBe("a");
    fireEvent.mouseDown(row("c"), { ctrlKey: true });
    expect(sel()).toBe("a,c");
    fireEvent.mouseDown(row("a"), { metaKey: true });
    expect(sel()).toBe("c");
    // The row toggled last is the anchor, even when it left the selection.
    fireEvent.mouseDown(row("c"), { shiftKey: true });
    expect(sel()).toBe("a,b,c");
    expect(row("b").getAttribute("aria-selected")).toBe("true");
  });

  it("selects only the clicked row when the filter hid the anchor", () => {
    const { rerender } = render(<Harness />);
    fireEvent.mouseDown(row("a"));
    rerender(<Harness rows={rows.filter((r) => r.id !== "a")} />);
    fireEvent.mouseDown(row("c"), { shiftKey: true });
    expect(sel()).toBe("c");
  });

  it("moves with the keyboard and never past either end", () => {
    render(<Harness />);
    fireEvent.keyDown(grid(), { key: "ArrowUp" });
    expect(sel()).toBe("a");
    fireEvent.keyDown(grid(), { key: "End" });
    expect(sel()).toBe("c");
    const down = fireEvent.keyDown(grid(), { key: "ArrowDown" });
    expect(sel()).toBe("c");
    expect(down).toBe(false); // the browser's own scrolling is suppressed
    fireEvent.keyDown(grid(), { key: "ArrowUp", shiftKey: true });
    expect(sel()).toBe("c,b");
    fireEvent.keyDown(grid(), { key: "a", ctrlKey: true });
    expect(sel()).toBe("a,b,c");
    fireEvent.keyDown(grid(), { key: "Escape" });
    expect(sel()).toBe("");
  });

  it("opens, opens in a window and quick-looks the current row", () => {
    const onOpen = vi.fn();
    const onOpenWindow = vi.fn();
    const onQuickLook = vi.fn();
    render(
      <Harness
        initial={["b"]}
        onOpen={onOpen}
        onOpenWindow={onOpenWindow}
        onQuickLook={onQuickLook}
      />,
    );
    fireEvent.keyDown(grid(), { key: "Enter" });
    fireEvent.keyDown(grid(), { key: "Enter", ctrlKey: true });
    fireEvent.keyDown(grid(), { key: " " });
    fireEvent.doubleClick(row("c"));
    expect(onOpen.mock.calls.map((c) => c[0].id)).toEqual(["b", "c"]);
    expect(onOpenWindow).toHaveBeenCalledWith(rows[1]);
    expect(onQuickLook).toHaveBeenCalledWith(rows[1]);
  });

  it("leaves keys typed into a control inside a cell to that control", () => {
    const onOpen = vi.fn();
    const onQuickLook = vi.fn();
    const withInput: Column<Row>[] = [
      ...columns,
      {
        key: "note",
        label: "Note",
        width: "1fr",
        render: (r) => <input aria-label={`Note ${r.id}`} />,
      },
    ];
    render(
      <DataTable
        columns={withInput}
        rows={rows}
        getId={(r) => r.id}
        selection={["b"]}
        onSelection={() => {}}
        label="Evidence"
        onOpen={onOpen}
        onQuickLook={onQuickLook}
      />,
    );
    const input = screen.getByRole("textbox", { name: "Note b" });
    const events = [" ", "Home", "End", "ArrowDown", "Enter"].map((key) =>
      fireEvent.keyDown(input, { key }),
    );
    expect(events).toEqual([true, true, true, true, true]); // none had its default prevented
    expect(onOpen).not.toHaveBeenCalled();
    expect(onQuickLook).not.toHaveBeenCalled();
  });

  it("right-clicking an unselected row selects it alone and opens its menu", () => {
    const onOpen = vi.fn();
    const menu = vi.fn((_picked: Row[]) => [
      { label: "Delete", onSelect: () => {} },
    ]);
    render(<Harness initial={["a", "c"]} onOpen={onOpen} menu={menu} />);
    fireEvent.mouseDown(row("b"), { button: 2 });
    fireEvent.contextMenu(row("b"), { clientX: 20, clientY: 30 });
    expect(sel()).toBe("b");
    const items = screen.getAllByRole("menuitem").map((i) => i.textContent);
    expect(items).toEqual(["Open↵", "Delete"]);
    expect(screen.getByRole("separator")).toBeTruthy();
    expect(menu).toHaveBeenLastCalledWith([rows[1]]);
    fireEvent.click(screen.getByRole("menuitem", { name: /Open/ }));
    expect(onOpen).toHaveBeenCalledWith(rows[1]);
    expect(screen.queryByRole("menu")).toBeNull();
  });

  it("keeps a multiple selection on right-click and disables Open", () => {
    render(<Harness initial={["a", "c"]} onOpen={() => {}} />);
    fireEvent.mouseDown(row("c"), { button: 2 });
    fireEvent.contextMenu(row("c"));
    expect(sel()).toBe("a,c");
    expect(
      screen
        .getByRole("menuitem", { name: /Open/ })
        .getAttribute("aria-disabled"),
    ).toBe("true");
  });

  it("says so when there is nothing or while loading", () => {
    const { rerender } = render(<Harness rows={[]} />);
    expect(screen.getByText("Nothing here yet")).toBeTruthy();
    rerender(
      <DataTable
        columns={columns}
        rows={[]}
        getId={(r) => r.id}
        selection={[]}
        onSelection={() => {}}
        label="x"
        loading
      />,
    );
    expect(screen.getByText("Loading…")).toBeTruthy();
    expect(screen.queryByText("Nothing here yet")).toBeNull();
  });
});

describe("DataTable column fitting once measured", () => {
  // The table's size observer, stood in for: the returned function reports a new size.
  const observeSizes = () => {
    let report: (() => void) | undefined;
    class FakeObserver {
      constructor(cb: () => void) {
        report = cb;
      }
      observe() {}
      disconnect() {}
    }
    vi.stubGlobal("ResizeObserver", FakeObserver);
    return () => report!();
  };
  const columnsOf = (widths: string[]): Column<Row>[] =>
    widths.map((width, i) => ({
      key: `c${i}`,
      label: `C${i}`,
      width,
      render: () => i,
    }));

  it("drops the columns that do not fit the measured width", () => {
    const report = observeSizes();
    const wide = columnsOf([
      "200px",
      "minmax(120px, 1fr)",
      "90px",
      "90px",
      "60px",
    ]);
    render(
      <DataTable
        columns={wide}
        rows={rows}
        getId={(r) => r.id}
        selection={[]}
        onSelection={() => {}}
        label="Fit"
      />,
    );
    expect(screen.getAllByRole("columnheader")).toHaveLength(5);
    Object.defineProperty(screen.getByRole("grid"), "clientWidth", {
      value: 424,
    });
    act(() => report());
    expect(
      screen.getAllByRole("columnheader").map((h) => h.textContent),
    ).toEqual(["C0", "C1", "C4"]);
    vi.unstubAllGlobals();
  });

  it("keeps its columns and rows while its tab is hidden", () => {
    const report = observeSizes();
    const wide = columnsOf(["200px", "minmax(120px, 1fr)", "90px", "60px"]);
    const long: Row[] = Array.from({ length: 1000 }, (_, i) => ({
      id: `r${i}`,
      code: `CAL-${i}`,
      size: i,
    }));
    render(
      <DataTable
        columns={wide}
        rows={long}
        getId={(r) => r.id}
        selection={[]}
        onSelection={() => {}}
        label="Hidden"
      />,
    );
    const grid = screen.getByRole("grid");
    const size = (width: number, height: number) => {
      Object.defineProperty(grid, "clientWidth", {
        value: width,
        configurable: true,
      });
      Object.defineProperty(grid, "clientHeight", {
        value: height,
        configurable: true,
      });
      act(() => report());
    };
    size(1000, 600);
    const shown = grid.querySelectorAll("[data-id]").length;
    // A hidden tab's table is laid out at no size at all.
    size(0, 0);
    expect(screen.getAllByRole("columnheader")).toHaveLength(4);
    expect(grid.querySelectorAll("[data-id]")).toHaveLength(shown);
    vi.unstubAllGlobals();
  });
});
