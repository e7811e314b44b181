// The main window in headless Chromium outside the shell, on the sample backend: the cases
// list, the sign-in and update screens, and an accessibility audit of each in both themes.
import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { auditPage, newContext, openPage, useServerAndBrowser } from "./support.mjs";

const shared = useServerAndBrowser();

async function withPage(query, options, run) {
  const context = await newContext(shared.browser, options);
  try {
    const opened = await openPage(context, `${shared.server.origin}/index.html${query}`);
    await run(opened);
    assert.deepEqual(opened.problems, []);
  } finally {
    await context.close();
  }
}

const names = (page) => page.locator(".case-row:not(.hd) .name-text").allTextContents();
const selected = (page) => page.locator(".case-row.sel .name-text").textContent();

describe("the cases list", () => {
  it("lists the sample's cases, open ones first, with the court column and the first row selected", async () => {
    await withPage("", {}, async ({ page }) => {
      await page.getByRole("grid", { name: "Cases" }).getByText("Calder Freight v. Norwood Logistics").waitFor();
      assert.deepEqual(await names(page), [
        "Brightwater Supply Agreement",
        "Calder Freight v. Norwood Logistics",
        "Okafor v. Lindqvist Dental",
      ]);
      assert.deepEqual(await page.getByRole("columnheader").allTextContents(), ["Case", "Number", "Your role", "Court"]);
      const closed = page.getByRole("row", { name: /Okafor/ });
      assert.equal(await closed.locator(".pill.amber").textContent(), "Closed");
      assert.equal(await selected(page), "Brightwater Supply Agreement");
      assert.equal(await page.getByText("Sample", { exact: true }).count(), 1);
      assert.equal(await page.getByRole("button", { name: "Sign out" }).count(), 0);
      // The filter has the focus: typing filters at once.
      await page.keyboard.type("lindqvist");
      assert.deepEqual(await names(page), ["Okafor v. Lindqvist Dental"]);
    });
  });

  it("filters by any part of a case, says when nothing matches, and opens the selection with Enter", async () => {
    await withPage("", {}, async ({ page }) => {
      const filter = page.getByPlaceholder("Filter");
      await page.getByText("Calder Freight v. Norwood Logistics").waitFor();
      await filter.fill("24-cv");
      assert.deepEqual(await names(page), ["Calder Freight v. Norwood Logistics"]);
      await filter.fill("HARROW");
      assert.equal((await names(page)).length, 3);
      await filter.fill("no such case");
      await page.getByText("No matches").waitFor();
      assert.equal(await page.getByRole("columnheader").count(), 0);
      await filter.fill("");
      await page.keyboard.press("ArrowDown");
      assert.equal(await selected(page), "Calder Freight v. Norwood Logistics");
      await page.keyboard.press("Enter");
      await page.waitForURL(/\?view=case&matter=sample-calder-freight$/);
    });
  });

  it("opens a case with a double-click", async () => {
    await withPage("", {}, async ({ page }) => {
      await page.getByText("Okafor v. Lindqvist Dental", { exact: true }).dblclick();
      await page.waitForURL(/\?view=case&matter=sample-okafor-lindqvist$/);
    });
  });
});

describe("the launch screens", () => {
  it("shows the sign-in screen for ?stage=signin and opens the sample from it", async () => {
    await withPage("?stage=signin", {}, async ({ page }) => {
      await page.getByRole("heading", { name: "Sign in" }).waitFor();
      assert.equal(await page.getByRole("button", { name: "Sign in with your browser" }).isDisabled(), true);
      await page.getByRole("button", { name: "Server…" }).click();
      assert.equal(await page.getByLabel("Server").isVisible(), true);
      await page.getByRole("button", { name: "Open the sample case" }).click();
      await page.getByRole("heading", { name: "Cases" }).waitFor();
      assert.equal(await page.evaluate(() => localStorage.getItem("zr.backend")), "sample");
    });
  });

  it("shows the update screen for ?stage=update; outside the app there is nothing to install", async () => {
    await withPage("?stage=update", {}, async ({ page }) => {
      await page.getByRole("heading", { name: "Update required" }).waitFor();
      await page.getByRole("button", { name: "Restart to Update" }).click();
      await page.getByRole("status").getByText("Brivel OZT is up to date").waitFor();
      assert.equal(await page.getByRole("heading", { name: "Update required" }).count(), 1);
    });
  });
});

describe("accessibility", () => {
  for (const colorScheme of ["light", "dark"]) {
    for (const [screen, query, ready] of [
      ["cases list", "", "Cases"],
      ["sign-in screen", "?stage=signin", "Sign in"],
      ["update screen", "?stage=update", "Update required"],
    ]) {
      it(`finds no serious problem on the ${screen} in the ${colorScheme} theme`, async () => {
        await withPage(query, { colorScheme }, async ({ page }) => {
          await page.getByRole("heading", { name: ready }).waitFor();
          if (screen === "cases list") await page.locator(".case-row.sel").waitFor();
          assert.deepEqual(await auditPage(page), []);
        });
      });
    }
  }
});
