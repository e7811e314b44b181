// The settings window on the sample backend, in headless Chromium: every pane in both themes
// under an accessibility audit, and the firm's people changed the way a user would.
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

// Each pane with a text that shows once its answers have arrived.
const panes = [
  ["General", "Sample case"],
  ["Account", "Avery Quinn, #54210"],
  ["Security", "Make New Recovery Codes"],
  ["Devices", "Courtroom laptop"],
  ["Firm", "Lena Marsh"],
  ["Files", "Brightwater Supply Agreement"],
  ["AI", "Rafe Okonkwo"],
  ["Connections", "PracticePanther"],
];

async function openSettings(query = "", options = {}) {
  const context = await newContext(chromium, { viewport: { width: 860, height: 620 }, ...options });
  const opened = await openPage(context, `${server.origin}/index.html?view=prefs${query}`);
  return { ...opened, close: () => context.close() };
}

describe("the settings window", () => {
  for (const colorScheme of ["light", "dark"]) {
    it(`shows every pane in the ${colorScheme} theme without a serious accessibility finding`, async () => {
      const { page, problems, close } = await openSettings("", { colorScheme });
      try {
        for (const [label, shown] of panes) {
          await page.getByRole("navigation", { name: "Settings" }).getByRole("button", { name: label }).click();
          await page.getByText(shown, { exact: true }).first().waitFor();
          assert.equal(await page.title(), label);
          assert.deepEqual(await auditPage(page), [], `${label} pane`);
        }
        assert.deepEqual(problems, []);
      } finally {
        await close();
      }
    });
  }

  it("opens at the asked pane for the asked case", async () => {
    const { page, close } = await openSettings("&pane=files&matter=sample-brightwater-supply");
    try {
      await page.getByText("For the firm").waitFor();
      assert.equal(await page.title(), "Files");
      const focused = page.locator(".prefs-case.hl");
      assert.equal(await focused.count(), 1);
      assert.match(await focused.innerText(), /Brightwater Supply Agreement/);
    } finally {
      await close();
    }
  });

  it("refuses an invitation for an address already in the firm", async () => {
    const { page, close } = await openSettings("&pane=firm");
    try {
      await page.getByRole("button", { name: "Invite person…" }).click();
      const dialog = page.getByRole("dialog", { name: "Invite a person" });
      await dialog.getByLabel("Name").fill("Dana W.");
      await dialog.getByLabel("Email").fill(" Dana@HarrowVance.example ");
      await dialog.getByRole("button", { name: "Send invitation" }).click();
      await page.getByRole("status").getByText("Someone already uses that address.").waitFor();
      assert.equal(await dialog.isVisible(), true, "the dialog stays open to correct the address");
      await dialog.getByLabel("Email").fill("nia@harrowvance.example");
      await dialog.getByRole("button", { name: "Send invitation" }).click();
      await page.getByRole("status").getByText("Invited Dana W.").waitFor();
      await page.getByRole("grid", { name: "People" }).getByText("nia@harrowvance.example").waitFor();
    } finally {
      await close();
    }
  });

  it("undoes a role change from its toast", async () => {
    const { page, close } = await openSettings("&pane=firm");
    try {
      const people = page.getByRole("grid", { name: "People" });
      const lena = people.getByRole("row").filter({ hasText: "Lena Marsh" });
      await lena.dblclick();
      const dialog = page.getByRole("dialog", { name: "Role for Lena Marsh" });
      await dialog.getByLabel("Firm role").selectOption("ATTORNEY");
      await dialog.getByRole("button", { name: "Save" }).click();
      await page.getByRole("status").getByText("Made Lena Marsh attorney").waitFor();
      await lena.getByText("Attorney", { exact: true }).first().waitFor();
      await page.getByRole("status").getByRole("button", { name: "Undo" }).click();
      await page.getByRole("status").getByText("Undid made Lena Marsh attorney").waitFor();
      await lena.getByText("Paralegal", { exact: true }).first().waitFor();
      await page.getByText("3 × $495 = $1,485").waitFor();
    } finally {
      await close();
    }
  });
});
