import { QueryClientProvider } from "@tanstack/react-query";
import {
  act,
  fireEvent,
  render,
  renderHook,
  screen,
} from "@testing-library/react";
import {
  afterAll,
  afterEach,
  beforeAll,
  beforeEach,
  describe,
  expect,
  it,
  vi,
} from "vitest";
import { makeQueryClient } from "../../shared/contract/queryClient";
import { fakeAreaContext } from "../../shared/frame/testing/areaContext";
import {
  installFakeShell,
  removeFakeShell,
  type FakeShell,
} from "../../shared/testing/fakeShell";

const MATTER = "m1";
const row = (n: number, title: string) => ({
  id: `e${n}`,
  code: `CAL-${n}`,
  title,
  mimeType: "application/pdf",
  dateCreated: null,
  location: "ZARDEN",
  path: null,
});

let shell: FakeShell;
let area: typeof import("./EvidenceArea");
let evidence: typeof import("../../shared/contract/evidence");
beforeAll(async () => {
  shell = installFakeShell(`case-${MATTER}`);
  area = await import("./EvidenceArea");
  evidence = await import("../../shared/contract/evidence");
}, 60_000);
afterAll(() => removeFakeShell());

// The service's pages by cursor; the second is held until the test lets it go.
let release: (fail?: boolean) => void;
beforeEach(() => {
  shell.calls.length = 0;
  localStorage.setItem("zr.backend", "live");
  shell.commands.set("api_request", (args) => {
    const cursor = new URLSearchParams(String(args.path).split("?")[1]).get(
      "cursor",
    );
    if (cursor === null)
      return {
        items: [row(2, "Ledger"), row(1, "Invoice")],
        nextCursor: "p2",
        total: 4,
      };
    if (cursor === "p2")
      return new Promise((resolve, reject) => {
        release = (fail) =>
          fail
            ? reject({ status: 503, code: "server", message: "Down for now." })
            : resolve({
                items: [row(3, "Memo")],
                nextCursor: "p3",
                total: 4,
              });
      });
    return { items: [row(4, "Letter")], nextCursor: null, total: 4 };
  });
});

const titles = () =>
  screen
    .queryAllByRole("row")
    .map((r) => r.querySelector("[role=gridcell]:nth-child(2)")?.textContent)
    .filter(Boolean);

describe("the evidence list of a big case", () => {
  it("shows the first page's rows before the last page is in, sorted and filtered over what is in", async () => {
    const client = makeQueryClient();
    const whole = renderHook(() => evidence.useEvidenceList(MATTER), {
      wrapper: ({ children }) => (
        <QueryClientProvider client={client}>{children}</QueryClientProvider>
      ),
    });
    render(
      <QueryClientProvider client={client}>
        <area.EvidenceArea ctx={fakeAreaContext({ matterId: MATTER })} />
      </QueryClientProvider>,
    );
    await screen.findByText("Ledger");
    expect(titles()).toEqual(["Invoice", "Ledger"]); // by code, as the list sorts
    expect(screen.getByRole("status").textContent).toBe("Loading more…");
    // Readers that need every row (reports, search) still wait for the whole list.
    expect(whole.result.current.data).toBeUndefined();
    expect(whole.result.current.isPending).toBe(true);

    fireEvent.change(screen.getByPlaceholderText("Filter"), {
      target: { value: "ledg" },
    });
    expect(titles()).toEqual(["Ledger"]);
    fireEvent.change(screen.getByPlaceholderText("Filter"), {
      target: { value: "" },
    });

    await act(async () => release());
    await screen.findByText("Letter");
    expect(titles()).toEqual(["Invoice", "Ledger", "Memo", "Letter"]);
    expect(screen.queryByText("Loading more…")).toBeNull();
    expect(whole.result.current.data?.items).toHaveLength(4);
    // Pages of 200 by cursor, one after another: the third asked only after the second came.
    expect(shell.calls.map((c) => String(c.args.path))).toEqual([
      "/api/v1/matters/m1/evidence?limit=200&sort=code&order=asc",
      "/api/v1/matters/m1/evidence?limit=200&sort=code&order=asc&cursor=p2",
      "/api/v1/matters/m1/evidence?limit=200&sort=code&order=asc&cursor=p3",
    ]);
  });

  it("does not draw a reader of the whole list again while pages come in, nor the window that keeps it loading", async () => {
    // Each page doubles the rows held, so the list itself is drawn again for each; the second
    // and the last are held until the test lets them go.
    const held = new Map<string, () => void>();
    const pages: Record<
      string,
      { items: unknown[]; nextCursor: string | null }
    > = {
      first: { items: [row(1, "Invoice")], nextCursor: "p2" },
      p2: { items: [row(2, "Ledger")], nextCursor: "p3" },
      p3: { items: [row(3, "Memo"), row(4, "Letter")], nextCursor: "p4" },
      p4: { items: [row(5, "Note")], nextCursor: null },
    };
    shell.commands.set("api_request", (args) => {
      const cursor =
        new URLSearchParams(String(args.path).split("?")[1]).get("cursor") ??
        "first";
      const page = { ...pages[cursor], total: 5 };
      if (cursor !== "p2" && cursor !== "p4") return page;
      return new Promise((resolve) => held.set(cursor, () => resolve(page)));
    });
    const client = makeQueryClient();
    let draws = 0;
    const whole = renderHook(
      () => {
        draws += 1;
        return evidence.useEvidenceList(MATTER);
      },
      {
        wrapper: ({ children }) => (
          <QueryClientProvider client={client}>{children}</QueryClientProvider>
        ),
      },
    );
    // The case window keeps the list loading for its palette and is never drawn for it.
    let pagingDraws = 0;
    renderHook(
      () => {
        pagingDraws += 1;
        evidence.useEvidencePaging(MATTER);
      },
      {
        wrapper: ({ children }) => (
          <QueryClientProvider client={client}>{children}</QueryClientProvider>
        ),
      },
    );
    const pagingDrawsAtStart = pagingDraws;
    render(
      <QueryClientProvider client={client}>
        <area.EvidenceArea ctx={fakeAreaContext({ matterId: MATTER })} />
      </QueryClientProvider>,
    );
    await screen.findByText("Invoice");
    const drawsAtFirstRows = draws;
    await act(async () => held.get("p2")?.());
    await screen.findByText("Letter");
    expect(screen.getByRole("status").textContent).toBe("Loading more…");
    expect(draws).toBe(drawsAtFirstRows);
    expect(whole.result.current).toMatchObject({
      data: undefined,
      isPending: true,
    });

    await act(async () => held.get("p4")?.());
    await screen.findByText("Note");
    expect(whole.result.current.data?.items).toHaveLength(5);
    expect(whole.result.current.isPending).toBe(false);
    expect(pagingDraws).toBe(pagingDrawsAtStart);
  });

  it("shows the failure, not a part of the list, when a later page fails", async () => {
    const client = makeQueryClient();
    client.setDefaultOptions({ queries: { retry: false } });
    render(
      <QueryClientProvider client={client}>
        <area.EvidenceArea ctx={fakeAreaContext({ matterId: MATTER })} />
      </QueryClientProvider>,
    );
    await screen.findByText("Ledger");
    await act(async () => release(true));
    expect((await screen.findByRole("alert")).textContent).toContain(
      "Down for now.",
    );
    expect(screen.queryByText("Ledger")).toBeNull();
    expect(screen.queryByText("Loading more…")).toBeNull();
  });
});

describe("an evidence list", () => {
  afterEach(() => vi.unstubAllGlobals());

  it("starts pdf.js's worker while it holds a PDF, and nothing while it holds none", async () => {
    const started: unknown[] = [];
    vi.stubGlobal(
      "Worker",
      class {
        constructor(url: unknown) {
          started.push(url);
        }
        postMessage() {}
        addEventListener() {}
        removeEventListener() {}
        terminate() {}
      },
    );
    // The rest waits for the page to be free, which is not this test's concern.
    vi.stubGlobal("requestIdleCallback", () => 1);
    vi.stubGlobal("cancelIdleCallback", () => {});
    const listOf = (items: unknown[]) =>
      shell.commands.set("api_request", () => ({
        items,
        nextCursor: null,
        total: items.length,
      }));
    const show = () =>
      render(
        <QueryClientProvider client={makeQueryClient()}>
          <area.EvidenceArea ctx={fakeAreaContext({ matterId: MATTER })} />
        </QueryClientProvider>,
      );

    listOf([{ ...row(1, "Photo"), mimeType: "image/jpeg" }]);
    const photos = show();
    await screen.findByText("Photo");
    expect(started).toEqual([]);
    photos.unmount();

    listOf([{ ...row(1, "Photo"), mimeType: "image/jpeg" }, row(2, "Ledger")]);
    const ledger = show();
    await screen.findByText("Ledger");
    expect(started).toHaveLength(1);
    ledger.unmount(); // while the idle stand-ins are still there
  });
});
