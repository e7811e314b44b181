// The case areas of the built page in headless Chromium, on the sample backend.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { auditPage, launchBrowser, newContext, openPage, serveDist } from "./support.mjs";

let server;
let chromium;
before(async () => {
  server = await serveDist();
  chromium = await launchBrowser();
});
after(async () => {
  await chromium.close();
  await server.close();
});

const caseUrl = () => `${server.origin}/index.html?view=case&matter=sample-calder-freight`;

describe("the case areas", () => {
  it("list the sample evidence and open a row in a tab and in the quick look", async () => {
    const context = await newContext(chromium);
    try {
      const { page, problems } = await openPage(context, caseUrl());
      await page.getByRole("tab", { name: "Evidence" }).click();
      const grid = page.getByRole("grid", { name: "Evidence" });
      await grid.getByText("Bill of lading 4471").waitFor();
      assert.equal(await grid.locator("[role=row][data-id]").count(), 14);
      assert.deepEqual(await auditPage(page, { include: ".tab-body:not([hidden])" }), []);

      await grid.locator("[data-id='cal-0201']").click();
      await page.getByRole("complementary", { name: "Inspector" }).getByText("Evidence/Shipping/BOL 4471.pdf").waitFor();
      await page.keyboard.press(" ");
      const look = page.getByRole("dialog", { name: "CAL-0201 · Bill of lading 4471" });
      await look.getByText("SHA-256").waitFor();
      await page.keyboard.press("Escape");
      await look.waitFor({ state: "detached" });

      await grid.locator("[data-id='cal-0201']").dblclick();
      await page.getByRole("tab", { name: "CAL-0201 · Bill of lading 4471" }).waitFor();
      await page.locator(".tab-body:not([hidden])").getByText(/^[0-9a-f]{64}$/).waitFor();
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
    }
  });

  it("offer to read in a pleading on PDF and Word evidence only, in one wording", async () => {
    const context = await newContext(chromium);
    try {
      const { page, problems } = await openPage(context, caseUrl());
      await page.getByRole("tab", { name: "Evidence" }).click();
      const grid = page.getByRole("grid", { name: "Evidence" });
      const offered = async (id) => {
        await grid.locator(`[data-id='${id}']`).click({ button: "right" });
        const menu = page.getByRole("menu");
        await menu.waitFor();
        const items = await menu.getByRole("menuitem").allTextContents();
        await page.keyboard.press("Escape");
        await menu.waitFor({ state: "detached" });
        return items.filter((text) => /Read In/.test(text));
      };
      for (const [id, want] of [
        ["cal-0101", ["Read In a Pleading…"]], // a PDF
        ["cal-0104", ["Read In a Pleading…"]], // a Word document
        ["cal-0205", []], // photographs
        ["cal-0203", []], // an email
      ])
        assert.deepEqual(await offered(id), want, id);

      // The item's own button, in its tab.
      for (const [id, title, want] of [
        ["cal-0101", "CAL-0101 · Complaint", 1],
        ["cal-0205", "CAL-0205 · Photographs of damaged pallets", 0],
      ]) {
        await page.getByRole("tab", { name: "Evidence" }).click();
        await grid.locator(`[data-id='${id}']`).dblclick();
        await page.getByRole("tab", { name: title }).waitFor();
        const item = page.locator(".tab-body:not([hidden])");
        await item.getByText("SHA-256").waitFor();
        assert.equal(await item.getByRole("button", { name: "Read In a Pleading…" }).count(), want, id);
      }
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
    }
  });

  it("show the case's overview, counts and a placeholder for records they do not read", async () => {
    const context = await newContext(chromium);
    try {
      const { page, problems } = await openPage(context, caseUrl());
      const overview = page.locator(".tab-body:not([hidden])");
      await overview.getByText("Calder Freight Co. v. Norwood Logistics, Inc.").waitFor();
      await overview.getByRole("button", { name: /Negligent misrepresentation/ }).click();
      await page.getByRole("tab", { name: "Count III · Negligent misrepresentation" }).waitFor();
      await page.goto(`${server.origin}/index.html?view=item&matter=sample-calder-freight&kind=fact&id=f1`);
      await page.getByRole("heading", { name: "Fact" }).waitFor();
      await page.getByText("Phase 2").waitFor();
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
    }
  });

  it("build a report in an item window from the case's records", async () => {
    const context = await newContext(chromium);
    try {
      const { page, problems } = await openPage(context, `${server.origin}/index.html?view=item&matter=sample-calder-freight&kind=report&id=evidence-index`);
      await page.getByRole("heading", { name: "Evidence index" }).waitFor();
      assert.equal(await page.locator(".printable tbody tr").count(), 14);
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
    }
  });
});
