// The new-case window and the read-in dialog of the built page in headless Chromium, on the
// sample backend. The page's clock is Playwright's: the recorded reading plays in fake time.
import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { auditPage, newContext, openPage, useServerAndBrowser } from "./support.mjs";

const shared = useServerAndBrowser();

async function openWithClock(query, options = {}) {
  const context = await newContext(shared.browser, options);
  await context.clock.install();
  const opened = await openPage(context, `${shared.server.origin}/index.html${query}`);
  return { ...opened, context };
}

async function expectClean(page, where) {
  assert.deepEqual(await auditPage(page), [], `accessibility findings on ${where}`);
}

/** Runs the page's clock a second at a time until the locator shows; at most `limit` ms of page time. */
async function runUntil(page, locator, limit = 120_000) {
  for (let ran = 0; ran < limit; ran += 1_000) {
    if (await locator.isVisible()) return;
    await page.clock.runFor(1_000);
  }
  await locator.waitFor({ timeout: 5_000 });
}

const stepOn = (page) => page.locator(".newcase-steps li.on").textContent();

describe("the new-case window", () => {
  it("reads the sample complaint to the end and opens the new case", async () => {
    const { page, problems, context } = await openWithClock("?view=newcase");
    try {
      await page.getByRole("heading", { name: "Open a Case from a Pleading" }).waitFor();
      assert.equal(await page.title(), "New Case");
      assert.equal(await stepOn(page), "Pleading");
      await expectClean(page, "the pleading step");

      await page.getByRole("button", { name: "Try the Sample Complaint" }).click();
      await page.getByRole("heading", { name: "Case Details" }).waitFor();
      assert.equal(await stepOn(page), "Details");
      assert.equal(await page.locator(".newcase-steps .pill").textContent(), "Sample");
      const name = await page.getByLabel("Case Name").inputValue();
      assert.notEqual(name.trim(), "");
      await expectClean(page, "the details step");

      await page.getByRole("button", { name: "Continue" }).click();
      await page.getByRole("heading", { name: "Which Side Does the Firm Act For?" }).waitFor();
      const read = page.getByRole("button", { name: "Read the Pleading" });
      assert.equal(await read.isDisabled(), true, "no side chosen yet");
      await page.getByRole("radio", { name: /Plaintiff/ }).check();
      await expectClean(page, "the side step");
      await read.click();

      // Mid-play: paragraphs under the sweep and findings on the board.
      await page.clock.runFor(20_000);
      await page.locator(".reading-text p.now, .reading-text p.flash").first().waitFor();
      assert.equal(await stepOn(page), "Reading");
      const midway = Number(await page.getByRole("progressbar", { name: "Reading progress" }).getAttribute("aria-valuenow"));
      assert.ok(midway > 6 && midway < 100, `progress mid-play is ${midway}`);
      assert.equal(await page.getByRole("button", { name: "Continue" }).isDisabled(), true);
      await expectClean(page, "the reading view");

      // The summary follows 900 ms after the board has drained.
      await runUntil(page, page.getByRole("region", { name: "What You Must Prove" }));
      assert.equal(await stepOn(page), "Your Case");
      assert.equal(await page.locator(".newcase-steps li.done").count(), 4);
      assert.equal(await page.locator(".reveal-head h2").textContent(), name);
      assert.match(await page.locator(".reveal-head .pill").textContent(), /^Read in \d+:\d\d$/);
      assert.ok((await page.locator(".reveal-claim").count()) > 0, "the claims are listed");
      // The sample backend keeps the sample: the footer offers to watch again or to open the case.
      assert.equal(await page.getByRole("button", { name: "Watch Again" }).count(), 1);
      await expectClean(page, "the summary");

      await page.getByRole("button", { name: "Open Case" }).click();
      await page.waitForURL(/\?view=case&matter=[^&]+$/);
      await page.getByRole("tablist", { name: "Open tabs" }).getByRole("tab", { name: "Overview" }).waitFor();
      assert.match(await page.title(), new RegExp(`^${name.replace(/[.*+?^${}()|[\]\\]/g, "\\$&")}`));
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
    }
  });

  it("fills a case in by hand with the prefix taken from the client", async () => {
    const { page, problems, context } = await openWithClock("?view=newcase");
    try {
      await page.getByRole("button", { name: "Fill In by Hand" }).click();
      await page.getByRole("heading", { name: "Case Details" }).waitFor();
      assert.equal(await stepOn(page), "Details");
      assert.equal(await page.locator(".newcase-steps li.off").count(), 3);
      const open = page.getByRole("button", { name: "Open Case" });
      assert.equal(await open.isDisabled(), true);
      await page.getByLabel("Case Name").fill("Ashgrove v. Pell");
      await page.getByRole("textbox", { name: /^Client/ }).fill("O'Brien-Ashgrove Holdings");
      assert.equal(await page.getByRole("textbox", { name: /^Evidence Prefix/ }).getAttribute("placeholder"), "OBRIENASHGRO");
      await expectClean(page, "the form");
      await open.click();
      await page.waitForURL(/\?view=case&matter=[^&]+$/);
      await page.getByRole("tablist", { name: "Open tabs" }).getByRole("tab", { name: "Overview" }).waitFor();
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
    }
  });
  it("opens a case named by one unbroken 100,000-character word without a sideways scroll", async () => {
    const { page, problems, context } = await openWithClock("?view=newcase", { viewport: { width: 720, height: 480 } });
    try {
      await page.getByRole("button", { name: "Fill In by Hand" }).click();
      const name = "Ashgrove".repeat(12_500);
      await page.getByLabel("Case Name").fill(name);
      await page.getByRole("textbox", { name: /^Client/ }).fill("Ashgrove Holdings");
      await page.getByRole("button", { name: "Open Case" }).click();
      await page.waitForURL(/\?view=case&matter=[^&]+$/);
      await page.locator(".ov-page .caption").waitFor();
      const sideways = await page.evaluate(() =>
        [...document.querySelectorAll(".tab-body, .ov-page, .item-view")]
          .filter((e) => e.scrollWidth > e.clientWidth + 1)
          .map((e) => `${e.className}: ${e.scrollWidth} > ${e.clientWidth}`),
      );
      assert.deepEqual(sideways, []);
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
    }
  });
});

describe("the read-in dialog", () => {
  it("reads a document of the sample case and offers its findings for review", async () => {
    const { page, problems, context } = await openWithClock("?view=case&matter=sample-calder-freight");
    try {
      await page.getByRole("button", { name: "Read In a Pleading…" }).click();
      const dialog = page.getByRole("dialog", { name: /Read In a Pleading/ });
      await dialog.waitFor();
      await expectClean(page, "choosing the pleading");
      const rows = dialog.getByRole("option");
      assert.ok((await rows.count()) > 0, "the case has PDF or Word documents");
      await page.keyboard.press("Enter");

      await page.clock.runFor(20_000);
      await dialog.locator(".reading-text p").first().waitFor();
      assert.equal(await dialog.getByRole("button", { name: "Review" }).isDisabled(), true);
      await expectClean(page, "the dialog's reading view");

      const add = dialog.getByRole("button", { name: "Add to Case" });
      await runUntil(page, add);
      assert.match(await dialog.getByText(/^\d+ selected$/).textContent(), /^[1-9]\d* selected$/);
      await expectClean(page, "the review");
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
    }
  });
});
