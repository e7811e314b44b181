import { afterEach, describe, expect, it, vi } from "vitest";
import { installFakeShell, removeFakeShell } from "../testing/fakeShell";
import { backend } from "./backend";
import { getFilesSettings, saveFilesSettings } from "./filesSettings";
import { SAMPLE_CASE_ID } from "../sample/case";
import { sampleCreateMatter } from "../sample";
import { SAMPLE_FIRM_ID } from "../sample/firm";

describe("the sample backend object", () => {
  afterEach(() => vi.useRealTimers());

  it("lists built-in cases first, then those opened by hand, and finds both", async () => {
    vi.useFakeTimers({ now: 1_700_000_000_000 });
    const opened = sampleCreateMatter(
      SAMPLE_FIRM_ID,
      { from: "form", practiceArea: "LITIGATION", name: "Rowe v. Tallis" },
      Date.now(),
    );
    const b = backend();
    expect(b.can("session")).toBe(false);
    const matters = b.matters();
    const detail = b.matter(opened.id);
    await vi.advanceTimersByTimeAsync(120);
    const list = await matters;
    expect(list.at(-1)!.id).toBe(opened.id);
    expect(list[0]!.id).toBe(SAMPLE_CASE_ID);
    expect(await detail).toMatchObject({
      id: opened.id,
      practiceArea: "LITIGATION",
      standing: { firm: "ok" },
    });
  });

  it("filters evidence by code or title", async () => {
    vi.useFakeTimers();
    const page = backend().evidence(SAMPLE_CASE_ID, { q: "lading" });
    await vi.advanceTimersByTimeAsync(120);
    expect((await page).items.map((r) => r.code)).toEqual(["CAL-0201"]);
  });

  it("keeps both locations on the service when the firm drive is switched off", async () => {
    vi.useFakeTimers();
    const saved = saveFilesSettings(SAMPLE_CASE_ID, { allowFirmDrive: false });
    await vi.advanceTimersByTimeAsync(120);
    expect(await saved).toMatchObject({
      allowFirmDrive: false,
      defaultFileLocation: "ZARDEN",
      composerDraftLocation: "ZARDEN",
      aiOnLocalFiles: false,
    });
    const reread = getFilesSettings(SAMPLE_CASE_ID);
    await vi.advanceTimersByTimeAsync(120);
    expect((await reread).allowFirmDrive).toBe(false);
  });
});

describe("the live evidence list", () => {
  afterEach(removeFakeShell);

  const row = (n: number) => ({
    id: `e${n}`,
    code: `X-${n}`,
    title: "t",
    location: "ZARDEN",
    path: null,
  });

  it("fetches pages of 200 until the service gives no cursor", async () => {
    const shell = installFakeShell();
    localStorage.setItem("zr.backend", "live");
    const pages = [
      { items: [row(1), row(2)], nextCursor: "c2", total: 3 },
      { items: [row(3)], nextCursor: null, total: 3 },
    ];
    shell.commands.set("api_request", () => pages.shift());
    const { backend: liveBackend } = await import("./backend");
    const page = await liveBackend().evidence("m 1", { q: "memo" });
    expect(page).toMatchObject({ nextCursor: null, total: 3 });
    expect(page.items.map((r) => r.id)).toEqual(["e1", "e2", "e3"]);
    const paths = shell.calls.map((c) => String(c.args.path));
    expect(paths[0]).toBe(
      "/api/v1/matters/m%201/evidence?limit=200&sort=code&order=asc&q=memo",
    );
    expect(paths[1]).toContain("cursor=c2");
  });

  it("stops at 20,000 rows and hands back the cursor it did not follow", async () => {
    const shell = installFakeShell();
    localStorage.setItem("zr.backend", "live");
    let n = 0;
    shell.commands.set("api_request", () => ({
      items: Array.from({ length: 200 }, () => row(n++)),
      nextCursor: `c${n}`,
      total: 50_000,
    }));
    const { backend: liveBackend } = await import("./backend");
    const page = await liveBackend().evidence("m");
    expect(page.items).toHaveLength(20_000);
    expect(shell.calls).toHaveLength(100);
    expect(page.nextCursor).toBe("c20000");
  });

  it("ends the list at a page that brings no rows, even with a cursor", async () => {
    const shell = installFakeShell();
    localStorage.setItem("zr.backend", "live");
    const pages = [
      { items: [row(1)], nextCursor: "c1", total: 5 },
      { items: [], nextCursor: "c1", total: 5 },
    ];
    // A hostile service: an empty page with a cursor, again and again (here, for 50 asks, so a
    // list that does not end fails the count below instead of hanging the run).
    let asks = 0;
    shell.commands.set(
      "api_request",
      () =>
        pages.shift() ?? {
          items: [],
          nextCursor: ++asks < 50 ? "again" : null,
          total: 5,
        },
    );
    const heard: number[] = [];
    const { backend: liveBackend } = await import("./backend");
    const page = await liveBackend().evidence("m", {}, (soFar) =>
      heard.push(soFar.items.length),
    );
    expect(page.items.map((r) => r.id)).toEqual(["e1"]);
    expect(shell.calls).toHaveLength(2);
    expect(heard).toEqual([1]);
  });

  it("ends the list at an empty cursor rather than asking for the first page again", async () => {
    const shell = installFakeShell();
    localStorage.setItem("zr.backend", "live");
    const pages = [{ items: [row(1)], nextCursor: "", total: 1 }];
    shell.commands.set("api_request", () => pages.shift());
    const { backend: liveBackend } = await import("./backend");
    const page = await liveBackend().evidence("m");
    expect(page).toMatchObject({ items: [row(1)], nextCursor: null });
    expect(shell.calls).toHaveLength(1);
  });

  describe("with pages the native side read ahead", () => {
    const path = (cursor: string | null) =>
      "/api/v1/matters/m/evidence?limit=200&sort=code&order=asc" +
      (cursor ? `&cursor=${cursor}` : "");
    // Five pages of two rows; page n is asked with the cursor `c<n>`.
    const page = (n: number) => ({
      items: [row(2 * n - 1), row(2 * n)],
      nextCursor: n < 5 ? `c${n + 1}` : null,
      total: 10,
    });
    const cursorOf = (args: Record<string, unknown>) => {
      const m = /cursor=c(\d)/.exec(String(args.path));
      return m ? Number(m[1]) : 1;
    };
    const asked = (shell: ReturnType<typeof installFakeShell>) =>
      shell.calls.map((c) => cursorOf(c.args));

    it("asks nothing for the pages it was sent and shows the same rows", async () => {
      const shell = installFakeShell();
      localStorage.setItem("zr.backend", "live");
      // The ask of page 2 brings 3 and 4 along; 5 is asked for.
      shell.withAhead.set("api_request", (args) => {
        const n = cursorOf(args);
        const ahead =
          n === 2
            ? [3, 4].map((m) => ({ path: path(`c${m}`), value: page(m) }))
            : [];
        return { value: page(n), ahead };
      });
      const heard: number[] = [];
      const { backend: liveBackend } = await import("./backend");
      const list = await liveBackend().evidence("m", {}, (soFar) =>
        heard.push(soFar.items.length),
      );
      expect(list.items.map((r) => r.id)).toEqual(
        Array.from({ length: 10 }, (_, i) => `e${i + 1}`),
      );
      expect(list).toMatchObject({ nextCursor: null, total: 10 });
      expect(asked(shell)).toEqual([1, 2, 5]);
      expect(heard).toEqual([2, 4, 6, 8]);
    });

    it("never asks past 20,000 rows, however many pages come along", async () => {
      const shell = installFakeShell();
      localStorage.setItem("zr.backend", "live");
      // Pages of 200 rows without end; each answer brings the 9 after it.
      const big = (n: number) => ({
        items: Array.from({ length: 200 }, (_, i) => row(200 * (n - 1) + i)),
        nextCursor: `k${n + 1}`,
        total: 50_000,
      });
      const numberOf = (args: Record<string, unknown>) =>
        Number(/cursor=k(\d+)/.exec(String(args.path))?.[1] ?? 1);
      shell.withAhead.set("api_request", (args) => {
        const n = numberOf(args);
        const ahead = Array.from({ length: 9 }, (_, i) => ({
          path: path(`k${n + i + 1}`),
          value: big(n + i + 1),
        }));
        return { value: big(n), ahead };
      });
      const { backend: liveBackend } = await import("./backend");
      const list = await liveBackend().evidence("m");
      expect(list.items).toHaveLength(20_000);
      expect(list.nextCursor).toBe("k101");
      const asked = shell.calls.map((c) => numberOf(c.args));
      expect(asked).toEqual([1, 11, 21, 31, 41, 51, 61, 71, 81, 91]);
    });

    it("ends on a page of no rows that was sent along", async () => {
      const shell = installFakeShell();
      localStorage.setItem("zr.backend", "live");
      shell.withAhead.set("api_request", (args) => ({
        value: page(cursorOf(args)),
        ahead: [
          {
            path: path("c2"),
            value: { items: [], nextCursor: "c3", total: 10 },
          },
        ],
      }));
      const { backend: liveBackend } = await import("./backend");
      const list = await liveBackend().evidence("m");
      expect(list.items.map((r) => r.id)).toEqual(["e1", "e2"]);
      expect(asked(shell)).toEqual([1]);
    });

    it.each([
      { name: "another cursor", sent: { path: path("c9"), value: page(2) } },
      {
        name: "another list",
        sent: { path: path("c2") + "&q=x", value: page(2) },
      },
      { name: "no path", sent: { value: page(2) } },
      { name: "no object", sent: "page 2" },
    ])("asks for a page sent along under $name", async ({ sent }) => {
      const shell = installFakeShell();
      localStorage.setItem("zr.backend", "live");
      shell.withAhead.set("api_request", (args) => {
        const n = cursorOf(args);
        const value =
          n === 2 ? { ...page(2), items: [row(20), row(21)] } : page(n);
        return { value, ahead: n === 1 ? [sent] : [] };
      });
      const { backend: liveBackend } = await import("./backend");
      const list = await liveBackend().evidence("m");
      expect(asked(shell)).toEqual([1, 2, 3, 4, 5]);
      // Page 2 is the service's answer to its own ask, never the one sent along.
      expect(list.items.map((r) => r.id).slice(0, 4)).toEqual([
        "e1",
        "e2",
        "e20",
        "e21",
      ]);
    });

    it("fails on a page sent along that fails the check, as on one asked for", async () => {
      const shell = installFakeShell();
      localStorage.setItem("zr.backend", "live");
      shell.withAhead.set("api_request", () => ({
        value: page(1),
        ahead: [{ path: path("c2"), value: { items: [{ id: 2 }], total: 10 } }],
      }));
      const { backend: liveBackend } = await import("./backend");
      await expect(liveBackend().evidence("m")).rejects.toMatchObject({
        code: "bad_response",
      });
      expect(asked(shell)).toEqual([1]);
    });
  });
});
