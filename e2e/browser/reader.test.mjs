// The document reader in headless Chromium on the sample case: the sample PDF in its item window,
// read as a lawyer reads it, with the keyboard: find, copy, zoom and pages.
import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { auditPage, newContext, openPage, useServerAndBrowser } from "./support.mjs";

const shared = useServerAndBrowser();
const ITEM = "index.html?view=item&matter=sample-calder-freight&kind=evidence&id=cal-0202";
const focusIn = (page, selector) => page.evaluate((s) => !!document.activeElement?.matches(s), selector);

describe("the document reader", () => {
  it("finds a word in a PDF, copies it, zooms and moves through the pages from the keyboard", async () => {
    const context = await newContext(shared.browser, { viewport: { width: 1180, height: 800 } });
    await context.grantPermissions(["clipboard-read", "clipboard-write"]);
    try {
      const { page, problems } = await openPage(context, `${shared.server.origin}/${ITEM}`);
      const reader = page.getByRole("document", { name: /CAL-0202/ });
      await page.locator(".pdf-pages canvas[data-drawn]").first().waitFor({ timeout: 30_000 });
      assert.ok(await focusIn(page, ".pdf-pages"), "the opened document takes the keys");
      const pageEntry = page.getByRole("textbox", { name: "Page" });
      assert.equal(await page.locator(".pdf-page-entry").textContent(), "Pageof 3");

      // Ctrl+F: the bar's field takes the keys; Enter steps on, Escape gives the keys back.
      await page.keyboard.press("Control+f");
      assert.ok(await focusIn(page, ".pdf-find input"));
      await page.keyboard.type("page");
      const count = page.locator(".pdf-find-count");
      await page.waitForFunction(() => document.querySelector(".pdf-find-count")?.textContent === "1 of 3");
      await page.keyboard.press("Enter");
      await page.keyboard.press("Enter");
      await page.waitForFunction(() => document.querySelector(".pdf-find-count")?.textContent === "3 of 3");
      assert.equal(await pageEntry.inputValue(), "3", "the third hit is scrolled into view");
      assert.equal(await reader.locator(".textLayer .highlight.selected").textContent(), "Page");
      await page.keyboard.press("Shift+Enter");
      await page.waitForFunction(() => document.querySelector(".pdf-find-count")?.textContent === "2 of 3");
      await page.getByRole("searchbox").fill("nowhere in it");
      await page.waitForFunction(() => document.querySelector(".pdf-find-count")?.textContent === "Not found");
      await page.keyboard.press("Escape");
      assert.equal(await count.count(), 0);
      assert.ok(await focusIn(page, ".pdf-pages"));

      // The words are text: a double-click selects one and Ctrl+C copies it.
      await page.keyboard.press("Home");
      const heading = reader.locator(".textLayer span", { hasText: "Delivery exception report" }).first();
      await heading.waitFor();
      const box = await heading.boundingBox();
      await page.mouse.dblclick(box.x + box.width / 2, box.y + box.height / 2);
      assert.equal(await page.evaluate(() => String(window.getSelection()).trim()), "exception");
      await page.keyboard.press("Control+c");
      assert.equal((await page.evaluate(() => navigator.clipboard.readText())).trim(), "exception");

      // Zoom steps and back to the window's width; the page's own zoom stays where it was.
      const zoom = page.locator(".pdf-zoom");
      const fitted = await zoom.textContent();
      await reader.focus();
      await page.keyboard.press("Control+Equal");
      await page.keyboard.press("Control+Equal");
      assert.notEqual(await zoom.textContent(), fitted);
      await page.keyboard.press("Control+Minus");
      await page.keyboard.press("Control+Minus");
      await page.keyboard.press("Control+Minus");
      assert.ok(parseInt(await zoom.textContent(), 10) < parseInt(fitted, 10));
      await page.keyboard.press("Control+0");
      assert.equal(await zoom.textContent(), fitted);
      assert.equal(await page.evaluate(() => window.devicePixelRatio), 1);

      // Go to a page, then End and Home.
      await pageEntry.fill("2");
      await pageEntry.press("Enter");
      await page.waitForFunction(() => document.querySelector(".pdf-pages").scrollTop > 0);
      await reader.focus();
      await page.keyboard.press("End");
      await page.waitForFunction(() => document.querySelector(".pdf-page-entry input").value === "3");
      await page.keyboard.press("Home");
      await page.waitForFunction(() => document.querySelector(".pdf-page-entry input").value === "1");
      assert.deepEqual(await auditPage(page), []);
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
    }
  });
});
