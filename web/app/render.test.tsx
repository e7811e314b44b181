import { afterAll, beforeAll, expect, it } from "vitest";
import {
  installFakeShell,
  removeFakeShell,
  type FakeShell,
} from "../shared/testing/fakeShell";

let shell: FakeShell;
beforeAll(() => {
  shell = installFakeShell("item-m1-no-such-kind-f9");
  localStorage.setItem("zr.backend", "live");
  shell.commands.set("api_request", () => new Promise(() => {}));
});
afterAll(() => {
  removeFakeShell();
  localStorage.clear();
});

it("draws an item window at once, its case asked for before the page is free to draw", async () => {
  const { renderView } = await import("./render");
  const root = document.createElement("div");
  document.body.append(root);
  // Not in act(), no timer run: what is here when renderView answers is what the first frame has.
  await renderView(root, {
    view: "item",
    matter: "m1",
    kind: "no-such-kind",
    id: "f9",
  });
  expect(root.textContent).toContain("Can’t open this item");
  expect(shell.calls).toContainEqual({
    cmd: "api_request",
    args: { method: "GET", path: "/api/v1/matters/m1", body: null },
  });
}, 60_000);
