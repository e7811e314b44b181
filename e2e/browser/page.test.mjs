// The built page in headless Chromium outside the shell, on the sample backend.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { after, before, describe, it } from "node:test";
import { bodyColour, distDir, launchBrowser, newContext, openPage, rootTheme, serveDist } from "./support.mjs";

const LIGHT = "rgb(246, 246, 244)";
const DARK = "rgb(22, 21, 20)";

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

async function launch(options) {
  const context = await newContext(chromium, options);
  return { context, close: () => context.close() };
}

describe("the page", () => {
  it("loads under the strict policy without a violation and holds no inline script or style", async () => {
    const html = readFileSync(`${distDir}/index.html`, "utf8");
    assert.doesNotMatch(html, /<script(?![^>]*\bsrc=)[^>]*>/);
    assert.doesNotMatch(html, /<style|style=/);
    // The code every window starts with is asked for beside the first script.
    assert.match(
      html,
      /<script type="module" crossorigin src="\/assets\/index-[\w-]{8}\.js"><\/script>\s*<link rel="stylesheet" crossorigin href="\/assets\/index-[\w-]{8}\.css">\s*<link rel="modulepreload" crossorigin href="\/assets\/common-[\w-]{8}\.js">/,
    );
    const browser = await launch();
    try {
      const { page, problems, scripts } = await openPage(browser.context, `${server.origin}/index.html`);
      await page.getByRole("heading", { name: "Cases" }).waitFor();
      assert.deepEqual(problems, []);
      // The first screen in four files: the first script, the code every window starts with,
      // the window and its cases list; the sample backend's chunks come with its first request.
      assert.deepEqual(
        scripts.slice(0, 4).map((s) => s.replace(/-[\w-]{8}\.js$/, "")),
        ["/assets/index", "/assets/common", "/assets/MainWindow", "/assets/CasesList"],
      );
      // The shell adapters and the other windows are chunks of their own, which the main window
      // in a plain browser never loads.
      for (const script of scripts)
        assert.doesNotMatch(script, /\/(dialog|notification|update|process|path|CaseWindow|ItemWindow|SettingsWindow|NewCaseWindow)-/);
    } finally {
      await browser.close();
    }
  });

  it("picks the window from the query string", async () => {
    const browser = await launch();
    try {
      const { page } = await openPage(browser.context, `${server.origin}/index.html?view=case&matter=sample-calder-freight`);
      await page.getByRole("tab", { name: "Overview" }).waitFor();
      const incomplete = await openPage(browser.context, `${server.origin}/index.html?view=item&matter=m&kind=fact`);
      await incomplete.page.getByRole("heading", { name: "Cases" }).waitFor();
    } finally {
      await browser.close();
    }
  });
});

describe("themes", () => {
  it("follows the system, at once when it changes", async () => {
    const browser = await launch({ colorScheme: "dark" });
    try {
      const { page } = await openPage(browser.context, `${server.origin}/index.html?stage=signin`);
      await page.getByRole("heading", { name: "Sign in" }).waitFor();
      assert.equal(await rootTheme(page), null);
      assert.equal(await bodyColour(page), DARK);
      assert.equal(await page.locator("img.wm-dark").isVisible(), true);
      assert.equal(await page.locator("img.wm-light").isVisible(), false);
      await page.emulateMedia({ colorScheme: "light" });
      assert.equal(await bodyColour(page), LIGHT);
      assert.equal(await page.locator("img.wm-light").isVisible(), true);
      assert.equal(await page.locator("img.wm-dark").isVisible(), false);
    } finally {
      await browser.close();
    }
  });

  it("keeps the user's choice over the system's", async () => {
    const browser = await launch({ colorScheme: "dark" });
    try {
      const { page } = await openPage(browser.context, `${server.origin}/index.html`);
      await page.evaluate(() => localStorage.setItem("zr.theme", "light"));
      await page.reload();
      await page.waitForSelector("#root > *");
      assert.equal(await rootTheme(page), "light");
      assert.equal(await bodyColour(page), LIGHT);
      await page.evaluate(() => localStorage.setItem("zr.theme", "sepia"));
      await page.reload();
      await page.waitForSelector("#root > *");
      assert.equal(await bodyColour(page), DARK, "an unknown stored theme counts as the system's");
    } finally {
      await browser.close();
    }
  });

  it("reaches every other tab through the storage event", async () => {
    const browser = await launch({ colorScheme: "light" });
    try {
      const a = await openPage(browser.context, `${server.origin}/index.html?view=prefs`);
      const b = await openPage(browser.context, `${server.origin}/index.html`);
      await a.page.getByRole("radio", { name: "Dark" }).click();
      await b.page.waitForFunction(() => document.documentElement.getAttribute("data-theme") === "dark");
      assert.equal(await bodyColour(b.page), DARK);
      await a.page.getByRole("radio", { name: "System" }).click();
      await b.page.waitForFunction(() => !document.documentElement.hasAttribute("data-theme"));
      assert.equal(await bodyColour(b.page), LIGHT);
    } finally {
      await browser.close();
    }
  });
});

describe("the browser's own behaviour", () => {
  it("shows no browser context menu outside text fields", async () => {
    const browser = await launch();
    try {
      const { page } = await openPage(browser.context, `${server.origin}/index.html`);
      await page.evaluate(() => {
        window.__menus = [];
        window.addEventListener("contextmenu", (e) => window.__menus.push(e.defaultPrevented));
        const field = document.createElement("input");
        field.id = "probe";
        document.getElementById("root").append(field);
      });
      await page.getByRole("heading", { name: "Cases" }).click({ button: "right" });
      await page.locator("#probe").click({ button: "right" });
      assert.deepEqual(await page.evaluate(() => window.__menus), [true, false]);
    } finally {
      await browser.close();
    }
  });

  it("undoes and redoes a change from the keyboard, with its toasts", async () => {
    const browser = await launch({ colorScheme: "light" });
    try {
      const { page } = await openPage(browser.context, `${server.origin}/index.html?view=prefs`);
      await page.getByRole("radio", { name: "Dark" }).click();
      await page.getByRole("status").getByText("Changed the appearance to dark").waitFor();
      assert.equal(await rootTheme(page), "dark");
      await page.keyboard.press("Control+z");
      await page.getByText("Undid changed the appearance to dark").waitFor();
      assert.equal(await rootTheme(page), null);
      assert.equal(await page.evaluate(() => localStorage.getItem("zr.theme")), null);
      await page.keyboard.press("Control+Shift+z");
      await page.getByText("Redid changed the appearance to dark").waitFor();
      assert.equal(await rootTheme(page), "dark");
      // The toast's own button undoes too.
      await page.getByRole("status").getByRole("button", { name: "Undo" }).first().click();
      await page.waitForFunction(() => !document.documentElement.hasAttribute("data-theme"));
    } finally {
      await browser.close();
    }
  });
});
