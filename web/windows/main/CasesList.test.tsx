// The cases list on a live backend behind a fake shell: keys, reopening, refresh and its blocks.
import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import {
  act,
  fireEvent,
  render,
  screen,
  waitFor,
  within,
} from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { Matter } from "../../shared/contract/records";
import { mattersQuery } from "../../shared/contract/matter";
import { harrow, matter } from "./testMatters";
import {
  installFakeShell,
  removeFakeShell,
  type FakeShell,
} from "../../shared/testing/fakeShell";

const quill = { id: "f2", name: "Quill Partners" };

let shell: FakeShell;
let matters: Matter[] | { fails: unknown };
let canOpenCases: boolean;

beforeEach(() => {
  shell = installFakeShell("main");
  localStorage.setItem("zr.backend", "live");
  canOpenCases = true;
  matters = [
    matter("a", "Abbott"),
    matter("b", "Bellamy", { court: "Marlow County" }),
    matter("c", "Calder"),
  ];
  shell.commands.set("api_request", ({ path }) => {
    if (path === "/api/v1/firms")
      return {
        items: [
          {
            ...harrow,
            role: "OWNER",
            canOpenCases,
            empty: false,
            practiceAreas: [],
            litigation: true,
          },
        ],
      };
    if ("fails" in matters) throw matters.fails;
    return { matters };
  });
  shell.commands.set("open_case", () => null);
  shell.commands.set("open_new_case", () => null);
});
afterEach(removeFakeShell);

async function mount() {
  const { CasesList } = await import("./CasesList");
  const client = new QueryClient({
    defaultOptions: { queries: { retry: false } },
  });
  render(
    <QueryClientProvider client={client}>
      <CasesList onSignOut={() => {}} />
    </QueryClientProvider>,
  );
  return client;
}

const opened = () =>
  shell.calls.filter((c) => c.cmd === "open_case").map((c) => c.args.matterId);
const selectedName = () =>
  screen.getByRole("row", { selected: true }).querySelector(".name-text")
    ?.textContent;
const list = () => screen.getByRole("grid", { name: "Cases" });
const press = (key: string) =>
  fireEvent.keyDown(screen.getByPlaceholderText("Filter"), { key });

describe("CasesList", () => {
  it("selects the first row, walks with the arrows without passing either end, and opens with Enter", async () => {
    await mount();
    await screen.findByText("Abbott");
    expect(selectedName()).toBe("Abbott");
    press("ArrowUp");
    expect(selectedName()).toBe("Abbott");
    press("ArrowDown");
    press("ArrowDown");
    press("ArrowDown");
    expect(selectedName()).toBe("Calder");
    press("Enter");
    await waitFor(() => expect(opened()).toEqual(["c"]));
    expect(shell.calls.find((c) => c.cmd === "open_case")?.args).toEqual({
      matterId: "c",
      title: "Calder",
    });
  });

  it("leaves Enter on a focused button to the button", async () => {
    await mount();
    await screen.findByText("Abbott");
    const newCase = screen.getByRole("button", { name: "New Case" });
    expect(fireEvent.keyDown(newCase, { key: "Enter" })).toBe(true);
    expect(opened()).toEqual([]);
  });

  it("holds a selection the filter hides, and Enter then opens nothing", async () => {
    await mount();
    fireEvent.mouseDown(await screen.findByText("Bellamy"));
    expect(selectedName()).toBe("Bellamy");
    fireEvent.change(screen.getByPlaceholderText("Filter"), {
      target: { value: "calder" },
    });
    expect(screen.queryByRole("row", { selected: true })).toBeNull();
    press("Enter");
    expect(
      (screen.getByRole("button", { name: "Open" }) as HTMLButtonElement)
        .disabled,
    ).toBe(true);
    fireEvent.change(screen.getByPlaceholderText("Filter"), {
      target: { value: "" },
    });
    expect(selectedName()).toBe("Bellamy");
    fireEvent.doubleClick(screen.getByText("Calder"));
    await waitFor(() => expect(opened()).toEqual(["c"]));
  });

  it("says when the filter hides every case", async () => {
    await mount();
    await screen.findByText("Abbott");
    fireEvent.change(screen.getByPlaceholderText("Filter"), {
      target: { value: "zzz" },
    });
    expect(screen.getByText("No matches")).toBeTruthy();
    expect(within(list()).queryByRole("columnheader")).toBeNull();
  });

  it("heads the fourth column by firm when the cases come from two firms, else by court", async () => {
    await mount();
    await screen.findByText("Abbott");
    expect(
      within(list())
        .getAllByRole("columnheader")
        .map((h) => h.textContent),
    ).toEqual(["Case", "Number", "Your role", "Court"]);
    expect(
      within(
        screen.getByText("Bellamy").closest("[role=row]") as HTMLElement,
      ).getByText("Marlow County"),
    ).toBeTruthy();
    expect(
      within(
        screen.getByText("Abbott").closest("[role=row]") as HTMLElement,
      ).getAllByText("—"),
    ).toHaveLength(2);
    expect(screen.getByText("Harrow & Vance LLP")).toBeTruthy();
  });

  it("shows firm names when two firms list cases", async () => {
    matters = [matter("a", "Abbott"), matter("q", "Quarry", { firm: quill })];
    await mount();
    await screen.findByText("Quarry");
    expect(
      within(list()).getAllByRole("columnheader").at(-1)?.textContent,
    ).toBe("Firm");
    expect(screen.getByText("Harrow & Vance LLP, Quill Partners")).toBeTruthy();
    expect(
      within(
        screen.getByText("Quarry").closest("[role=row]") as HTMLElement,
      ).getByText("Quill Partners"),
    ).toBeTruthy();
  });

  it("reopens last run's cases that are still listed, once per page", async () => {
    localStorage.setItem("zr.openAtLaunch", "last");
    localStorage.setItem("zr.cases.lastRun", '["c","gone","a"]');
    await mount();
    await waitFor(() => expect(opened()).toEqual(["c", "a"]));
    matters = [...(matters as Matter[]), matter("d", "Dorsey")];
    await waitFor(() => expect(shell.listenerCount("matters-changed")).toBe(1));
    act(() => shell.dispatch("matters-changed", null));
    await screen.findByText("Dorsey");
    expect(opened()).toEqual(["c", "a"]);
  });

  it("refetches when another window opens a sample case", async () => {
    const client = await mount();
    await screen.findByText("Abbott");
    matters = [matter("e", "Easton")];
    act(() => {
      window.dispatchEvent(
        new StorageEvent("storage", {
          key: "zr.sample.opened",
          newValue: "[]",
        }),
      );
    });
    await screen.findByText("Easton");
    expect(client.getQueryData(mattersQuery().queryKey)).toHaveLength(1);
  });

  it("offers the first case when there is none, and New Case only when a firm can open cases", async () => {
    matters = [];
    await mount();
    fireEvent.click(
      await screen.findByRole("button", { name: "Open Your First Case" }),
    );
    await waitFor(() =>
      expect(shell.calls.map((c) => c.cmd)).toContain("open_new_case"),
    );
    expect(screen.getByText("No cases yet")).toBeTruthy();
    expect(screen.getByRole("button", { name: "New Case" })).toBeTruthy();
  });

  it("leaves out New Case when no firm can open cases", async () => {
    canOpenCases = false;
    matters = [];
    await mount();
    await screen.findByText("No cases yet");
    expect(
      screen.queryByRole("button", { name: "Open Your First Case" }),
    ).toBeNull();
    expect(screen.queryByRole("button", { name: "New Case" })).toBeNull();
  });

  it("keeps the rows it holds when a refetch fails, with the failure under them", async () => {
    const client = await mount();
    await screen.findByText("Abbott");
    matters = { fails: { status: 503, code: "server", message: "Down." } };
    await act(async () => {
      await client.refetchQueries({ queryKey: mattersQuery().queryKey });
    });
    await screen.findByText("Can’t load your cases");
    expect(screen.getByText("Abbott")).toBeTruthy();
  });
});
