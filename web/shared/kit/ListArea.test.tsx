import { fireEvent, render, screen } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { fakeAreaContext } from "../frame/testing/areaContext";
import {
  ListAreaPage,
  ListItemView,
  type ListArea,
  type ListSource,
} from "./ListArea";

interface Entry {
  id: string;
  date: string;
  narrative: string;
}

const entries: Entry[] = [
  { id: "t1", date: "2026-03-02", narrative: "Drafted the reply" },
  { id: "t2", date: "2026-03-04", narrative: "Called the client" },
];

function area(source: ListSource<Entry>): ListArea<Entry> {
  return {
    title: "Time",
    kind: "timeEntry",
    icon: null,
    useList: () => source,
    columns: [
      { key: "date", label: "Date", width: "110px", render: (e) => e.date },
    ],
    getId: (e) => e.id,
    itemTitle: (e) => `Entry of ${e.date}`,
    filterValues: (e) => [e.date],
    head: (e) => ({ title: `Entry of ${e.date}`, sub: "Ada Quill" }),
    facts: (e) => [["Date", e.date]],
    note: (e) => <p>{e.narrative}</p>,
    missing: "This time entry is no longer in the case.",
  };
}
const loaded = area({
  data: { items: entries },
  isPending: false,
  error: null,
});

describe("ListAreaPage", () => {
  it("inspects the current row and opens a row as the area's kind under its title", () => {
    const ctx = fakeAreaContext();
    render(<ListAreaPage ctx={ctx} area={loaded} />);
    const row = screen
      .getByRole("grid", { name: "Time" })
      .querySelector('[data-id="t2"]')!;
    fireEvent.mouseDown(row);
    expect(screen.getByText("Called the client")).toBeTruthy();
    expect(screen.queryByText("Drafted the reply")).toBeNull();
    fireEvent.doubleClick(row);
    expect(ctx.openItem).toHaveBeenCalledWith(
      "timeEntry",
      "t2",
      "Entry of 2026-03-04",
    );
  });
});

describe("ListItemView", () => {
  it.each<{ name: string; given: ListArea<Entry>; id: string; want: string }>([
    {
      name: "the record's note",
      given: loaded,
      id: "t1",
      want: "Drafted the reply",
    },
    {
      name: "a record gone from the list",
      given: loaded,
      id: "t9",
      want: "This time entry is no longer in the case.",
    },
    {
      name: "a list still loading",
      given: area({ isPending: true, error: null }),
      id: "t1",
      want: "Loading…",
    },
    {
      name: "a list that failed",
      given: area({
        isPending: false,
        error: {
          status: 503,
          code: "unavailable",
          message: "The service is down.",
        },
      }),
      id: "t1",
      want: "The service is down.",
    },
  ])("shows $name", ({ given, id, want }) => {
    render(
      <ListItemView ctx={fakeAreaContext()} id={id} mode="tab" area={given} />,
    );
    expect(screen.getByText(want)).toBeTruthy();
  });

  it("heads the record with its title and line, then its facts", () => {
    render(
      <ListItemView ctx={fakeAreaContext()} id="t2" mode="tab" area={loaded} />,
    );
    expect(
      screen.getByRole("heading", { name: "Entry of 2026-03-04" }),
    ).toBeTruthy();
    expect(screen.getByText("Ada Quill")).toBeTruthy();
    expect(screen.getByText("2026-03-04")).toBeTruthy();
  });
});
