// Where the keyboard lands after each navigation, in the built page on the sample case: what
// was opened takes the focus, never the page's body.
import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { newContext, openPage, useServerAndBrowser } from "./support.mjs";

const CASE = "sample-calder-freight";
const shared = useServerAndBrowser();

const caseUrl = () => `${shared.server.origin}/index.html?view=case&matter=${CASE}`;
const strip = (page) => page.getByRole("tablist", { name: "Open tabs" });
const activeTab = (page) => strip(page).locator('[role=tab][aria-selected="true"]').textContent();

/** The focused element, described by what a test can name: its role, its label, and the tab panel holding it. */
const focused = (page) =>
  page.evaluate(() => {
    const el = document.activeElement;
    const panel = el?.closest("[role=tabpanel]");
    const tab = panel && document.getElementById(panel.getAttribute("aria-labelledby"));
    return {
      tag: el?.tagName.toLowerCase(),
      role: el?.getAttribute("role") ?? null,
      name: el?.getAttribute("aria-label") ?? el?.closest("label")?.querySelector(".label")?.textContent ?? null,
      panel: tab?.querySelector(".label")?.textContent ?? null,
    };
  });

async function caseReady(page) {
  await strip(page).getByRole("tab", { name: "Overview" }).waitFor();
  // The evidence tab is hidden behind the overview: wait for its rows in the document.
  await page.locator('[role=grid][aria-label="Evidence"] [data-id]').first().waitFor({ state: "attached" });
}

async function pick(page, query) {
  await page.keyboard.press("Control+k");
  const field = page.getByRole("dialog", { name: "Search this case" }).getByRole("combobox");
  await field.fill(query);
  await page.keyboard.press("Enter");
  await field.waitFor({ state: "detached" });
}

const rows = [
  {
    name: "a case window opens with its first tab's page holding the keyboard",
    url: caseUrl,
    ready: caseReady,
    act: async () => {},
    want: { role: "tabpanel", panel: "Overview" },
  },
  {
    name: "Ctrl+Shift+E gives the evidence list the keyboard",
    url: caseUrl,
    ready: caseReady,
    act: (page) => page.keyboard.press("Control+Shift+E"),
    want: { role: "grid", name: "Evidence", panel: "Evidence" },
  },
  {
    name: "Enter on an evidence row gives the item's content the keyboard",
    url: caseUrl,
    ready: caseReady,
    act: async (page) => {
      await page.keyboard.press("Control+Shift+E");
      await page.keyboard.press("ArrowDown");
      await page.keyboard.press("Enter");
    },
    want: { role: "tabpanel", panel: "CAL-0101 · Complaint" },
  },
  {
    name: "a palette pick of evidence opens it under its one title, with the keyboard",
    url: caseUrl,
    ready: caseReady,
    act: (page) => pick(page, "lading"),
    want: { role: "tabpanel", panel: "CAL-0201 · Bill of lading 4471" },
  },
  {
    name: "a palette pick of an area gives its list the keyboard",
    url: caseUrl,
    ready: caseReady,
    act: (page) => pick(page, "counts"),
    want: { role: "grid", name: "Counts", panel: "Counts" },
  },
  {
    name: "Ctrl+W hands the keyboard to the tab that takes the closed one's place",
    url: caseUrl,
    ready: caseReady,
    act: (page) => page.keyboard.press("Control+w"),
    want: { role: "grid", name: "Evidence", panel: "Evidence" },
  },
  {
    name: "the item window gives its content the keyboard",
    url: () => `${shared.server.origin}/index.html?view=item&matter=${CASE}&kind=evidence&id=cal-0101`,
    ready: (page) => page.getByRole("heading", { name: "Complaint" }).waitFor(),
    act: async () => {},
    want: { tag: "main" },
  },
  {
    name: "the new-case window gives its first control the keyboard",
    url: () => `${shared.server.origin}/index.html?view=newcase`,
    ready: (page) => page.getByRole("button", { name: "Fill In by Hand" }).waitFor(),
    act: async () => {},
    want: { tag: "button" },
    wantText: "Choose File…",
  },
  {
    name: "filling a case in by hand starts in its first field",
    url: () => `${shared.server.origin}/index.html?view=newcase`,
    ready: (page) => page.getByRole("button", { name: "Fill In by Hand" }).waitFor(),
    act: (page) => page.getByRole("button", { name: "Fill In by Hand" }).click(),
    want: { tag: "select", name: "Practice Area" },
  },
];

describe("the keyboard after a navigation", () => {
  for (const row of rows) {
    it(row.name, async () => {
      const context = await newContext(shared.browser);
      try {
        const { page, problems } = await openPage(context, row.url());
        await row.ready(page);
        await row.act(page);
        await page.waitForFunction(() => document.activeElement && document.activeElement !== document.body, null, { timeout: 5_000 }).catch(() => {});
        const got = await focused(page);
        for (const [key, value] of Object.entries(row.want)) assert.equal(got[key], value, `${key} of ${JSON.stringify(got)}`);
        if (row.want.panel) assert.equal(await activeTab(page), row.want.panel);
        if (row.wantText) assert.equal(await page.evaluate(() => document.activeElement.textContent), row.wantText);
        assert.deepEqual(problems, []);
      } finally {
        await context.close();
      }
    });
  }
});
