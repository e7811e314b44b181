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
});
