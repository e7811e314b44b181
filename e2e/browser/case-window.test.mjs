// The case and item windows of the built page in headless Chromium, on the sample case.
import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { auditPage, newContext, openPage, useServerAndBrowser } from "./support.mjs";

const CASE = "sample-calder-freight";

const shared = useServerAndBrowser();

async function openCase(options = {}, matter = CASE) {
  const context = await newContext(shared.browser, options);
  const opened = await openPage(context, `${shared.server.origin}/index.html?view=case&matter=${matter}`);
  return { ...opened, context };
}

// Area pages have tabs of their own; these are the window's.
const strip = (page) => page.getByRole("tablist", { name: "Open tabs" });
const tabNames = (page) => strip(page).getByRole("tab").allTextContents();
const activeTab = (page) => strip(page).locator('[role=tab][aria-selected="true"]').textContent();

async function expectClean(page, where) {
  assert.deepEqual(await auditPage(page), [], `accessibility findings on ${where}`);
}

describe("the case window", () => {
  it("opens the sample case and walks every navigator group and area", async () => {
    const { page, problems, context } = await openCase();
    try {
      await strip(page).getByRole("tab", { name: "Overview" }).waitFor();
      assert.deepEqual(await tabNames(page), ["Overview", "Evidence"]);
      assert.equal(await page.title(), "Calder Freight v. Norwood Logistics — Overview");
      await expectClean(page, "the overview");

      const rail = page.getByRole("navigation", { name: "Sections" });
      for (const group of ["Case", "Proof", "Discovery", "Work"]) {
        const button = rail.getByRole("button", { name: group, exact: true });
        if ((await button.getAttribute("aria-pressed")) !== "true") await button.click();
        const panel = page.getByRole("navigation", { name: group });
        const areas = panel.locator(".nav-item:not(.sub)");
        const count = await areas.count();
        assert.ok(count > 0, `${group} lists its areas`);
        for (let i = 0; i < count; i++) {
          const label = await areas.nth(i).locator(".label").textContent();
          await areas.nth(i).click();
          assert.equal(await activeTab(page), label);
          await page.locator(".tab-body:not([hidden])").first().waitFor();
        }
        await expectClean(page, `the ${group} group`);
      }
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
    }
  });

  it("opens and closes tabs from the keyboard, the menu shortcuts and the count list", async () => {
    const { page, context } = await openCase();
    try {
      await strip(page).getByRole("tab", { name: "Overview" }).waitFor();
      await page.getByTitle("Count I · Breach of contract").click();
      assert.equal(await activeTab(page), "Count I · Breach of contract");
      await page.keyboard.press("Control+w");
      assert.deepEqual(await tabNames(page), ["Overview", "Evidence"]);
      assert.equal(await activeTab(page), "Evidence");

      await strip(page).getByRole("tab", { name: "Evidence" }).focus();
      await page.keyboard.press("ArrowRight");
      assert.equal(await activeTab(page), "Overview");
      await page.keyboard.press("ArrowLeft");
      assert.equal(await activeTab(page), "Evidence");

      await page.keyboard.press("Control+w");
      await page.keyboard.press("Control+w");
      await page.getByText("No tabs open").waitFor();
      assert.equal(await page.title(), "Calder Freight v. Norwood Logistics");
      await page.keyboard.press("Control+Shift+E");
      assert.deepEqual(await tabNames(page), ["Evidence"]);

      await strip(page).getByRole("tab", { name: "Evidence" }).click({ button: "middle" });
      await page.getByText("No tabs open").waitFor();
    } finally {
      await context.close();
    }
  });

  it("keeps the active tab in view as tabs pass the strip's edge, and the wheel scrolls the strip", async () => {
    const { page, context } = await openCase();
    try {
      await strip(page).getByRole("tab", { name: "Overview" }).waitFor();
      const active = strip(page).locator('[role=tab][aria-selected="true"]');
      const assertActiveInView = async (where) => {
        const box = await strip(page).boundingBox();
        const tab = await active.boundingBox();
        assert.ok(
          tab.x >= box.x - 0.5 && tab.x + tab.width <= box.x + box.width + 0.5,
          `the active tab ${JSON.stringify(tab)} lies within the strip ${JSON.stringify(box)} after ${where}`,
        );
      };

      const rail = page.getByRole("navigation", { name: "Sections" });
      for (const group of ["Case", "Proof", "Discovery", "Work"]) {
        const button = rail.getByRole("button", { name: group, exact: true });
        if ((await button.getAttribute("aria-pressed")) !== "true") await button.click();
        const areas = page.getByRole("navigation", { name: group }).locator(".nav-item");
        for (let i = 0; i < (await areas.count()); i++) {
          const title = (await areas.nth(i).getAttribute("title")) ?? (await areas.nth(i).textContent());
          await areas.nth(i).click();
          await assertActiveInView(`opening ${title}`);
        }
      }
      const opened = (await tabNames(page)).length;
      assert.ok(opened >= 20, `${opened} tabs open`);
      const overflow = await strip(page).evaluate((el) => el.scrollWidth - el.clientWidth);
      assert.ok(overflow > 0, "the tabs overflow the strip");

      // The last tab wraps round to the first, which must come back into view.
      await active.focus();
      await page.keyboard.press("ArrowRight");
      assert.equal(await activeTab(page), "Overview");
      await assertActiveInView("wrapping to the first tab");

      const scrolled = () => strip(page).evaluate((el) => el.scrollLeft);
      await strip(page).hover();
      await page.mouse.wheel(0, 400);
      await page.waitForFunction(
        () => document.querySelector('[aria-label="Open tabs"]').scrollLeft > 0,
      );
      const right = await scrolled();
      await page.mouse.wheel(0, -400);
      await page.waitForFunction(
        (from) => document.querySelector('[aria-label="Open tabs"]').scrollLeft < from,
        right,
      );
    } finally {
      await context.close();
    }
  });

  it("gives a hidden tab's list back with its rows, sort, selection and scroll", async () => {
    // Short enough that the sample's evidence scrolls.
    const { page, context } = await openCase({ viewport: { width: 1000, height: 420 } });
    try {
      const grid = page.getByRole("grid", { name: "Evidence" });
      await strip(page).getByRole("tab", { name: "Evidence" }).click();
      await grid.locator("[data-id]").first().waitFor();
      await grid.getByRole("columnheader", { name: "Title" }).click();
      await grid.locator("[data-id]").nth(2).click();
      const scrolled = await grid.evaluate((el) => {
        el.scrollTop = el.scrollHeight;
        return el.scrollTop;
      });
      assert.ok(scrolled > 0, "the list scrolls");
      const before = await grid.evaluate((el) => ({
        ids: [...el.querySelectorAll("[data-id]")].map((r) => r.dataset.id),
        selected: el.querySelector('[aria-selected="true"]')?.dataset.id,
      }));

      await strip(page).getByRole("tab", { name: "Overview" }).click();
      await grid.waitFor({ state: "hidden" });
      await strip(page).getByRole("tab", { name: "Evidence" }).click();
      await grid.waitFor();
      const after = await grid.evaluate((el) => ({
        ids: [...el.querySelectorAll("[data-id]")].map((r) => r.dataset.id),
        selected: el.querySelector('[aria-selected="true"]')?.dataset.id,
        top: el.scrollTop,
        sort: el.querySelector('[aria-sort="ascending"]')?.textContent,
      }));
      assert.deepEqual(after, { ...before, top: scrolled, sort: "Title" });
    } finally {
      await context.close();
    }
  });

  it("shows an evidence row in the quick look on Space, closes it on Space and gives the list its keys back", async () => {
    const { page, context } = await openCase();
    try {
      await strip(page).getByRole("tab", { name: "Evidence" }).click();
      const grid = page.getByRole("grid", { name: "Evidence" });
      await grid.getByText("Complaint", { exact: true }).click();
      await grid.press(" ");
      const look = page.getByRole("dialog", { name: "CAL-0101 · Complaint" });
      await look.waitFor();
      await expectClean(page, "the quick look");
      await page.keyboard.press(" ");
      await look.waitFor({ state: "detached" });
      // The list has the keyboard again: arrows move its selection without a click.
      const selected = () => grid.locator('[role=row][aria-selected="true"]').textContent();
      const first = await selected();
      await page.keyboard.press("ArrowDown");
      assert.notEqual(await selected(), first);
      await page.keyboard.press("ArrowUp");
      assert.equal(await selected(), first);
      await grid.press(" ");
      await look.getByRole("button", { name: "Open", exact: true }).click();
      assert.equal(await activeTab(page), "CAL-0101 · Complaint");
      await expectClean(page, "an evidence tab");
    } finally {
      await context.close();
    }
  });

  it("finds evidence and areas in the search palette from Ctrl+K", async () => {
    const { page, context } = await openCase();
    try {
      await strip(page).getByRole("tab", { name: "Overview" }).waitFor();
      await page.keyboard.press("Control+k");
      const palette = page.getByRole("dialog", { name: "Search this case" });
      await palette.waitFor();
      assert.equal(await palette.getByRole("option").count(), 8);
      await palette.getByRole("combobox").fill("lading");
      await expectClean(page, "the search palette");
      await page.keyboard.press("Enter");
      await palette.waitFor({ state: "detached" });
      assert.equal(await activeTab(page), "CAL-0201 · Bill of lading 4471");

      await page.getByRole("button", { name: "Search this case" }).click();
      await palette.getByRole("combobox").fill("time");
      await palette.getByRole("option", { name: "Timeline" }).click();
      assert.equal(await activeTab(page), "Timeline");
      await page.keyboard.press("Control+k");
      await page.keyboard.press("Escape");
      await palette.waitFor({ state: "detached" });
    } finally {
      await context.close();
    }
  });

  it("switches cases from the title bar, and passes the audit in the dark at 880 by 600", async () => {
    const { page, context } = await openCase({ colorScheme: "dark", viewport: { width: 880, height: 600 } });
    try {
      await strip(page).getByRole("tab", { name: "Overview" }).waitFor();
      await expectClean(page, "the dark overview");
      await page.getByRole("button", { name: /Calder Freight v. Norwood Logistics/ }).click();
      const dialog = page.getByRole("dialog", { name: "Switch case" });
      await page.getByRole("option").first().waitFor();
      await expectClean(page, "the switch-case dialog");
      await dialog.getByRole("textbox", { name: "Filter cases" }).fill("okafor");
      await page.keyboard.press("Enter");
      await page.waitForURL(/matter=sample-okafor-lindqvist/);
      await page.getByRole("note").getByText("Case closed · read-only").waitFor();
    } finally {
      await context.close();
    }
  });

  it("tells the user a case they are not on", async () => {
    const { page, context } = await openCase({}, "sample-no-such-case");
    try {
      await page.getByRole("heading", { name: "You’re not on this case" }).waitFor({ timeout: 10_000 });
      await expectClean(page, "the error screen");
      await page.getByRole("button", { name: "Cases" }).click();
      await page.waitForURL((url) => !url.search.includes("view=case"));
    } finally {
      await context.close();
    }
  });
});

describe("the item window", () => {
  it("shows an evidence item on its own with the case name in its title bar", async () => {
    const context = await newContext(shared.browser);
    try {
      const { page, problems } = await openPage(context, `${shared.server.origin}/index.html?view=item&matter=${CASE}&kind=evidence&id=cal-0101`);
      await page.getByRole("heading", { name: /— Calder Freight v. Norwood Logistics/ }).waitFor();
      await expectClean(page, "the item window");
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
    }
  });

  it("shows the sample's PDF page by page and its photograph", async () => {
    const context = await newContext(shared.browser);
    try {
      const item = (id) => `${shared.server.origin}/index.html?view=item&matter=${CASE}&kind=evidence&id=${id}`;
      const pdf = await openPage(context, item("cal-0202"));
      await pdf.page.waitForFunction(() => {
        const c = document.querySelector(".pdf-pages canvas[data-drawn]");
        if (!c) return false;
        const d = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
        return d.some((v, i) => i % 4 === 0 && v < 100);
      }, null, { timeout: 30_000 });
      const photo = await openPage(context, item("cal-0205"));
      await photo.page.waitForFunction(() => document.querySelector(".document img")?.naturalWidth > 0, null, { timeout: 30_000 });
      assert.deepEqual([...pdf.problems, ...photo.problems], []);
    } finally {
      await context.close();
    }
  });
});
