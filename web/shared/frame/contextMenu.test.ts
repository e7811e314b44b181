import { describe, expect, it } from "vitest";
import { suppressContextMenu } from "./contextMenu";

describe("the browser's context menu", () => {
  it("shows only in text fields and selectable elements", () => {
    document.body.innerHTML = `
      <div id="plain"><span id="inner">x</span></div>
      <input id="text" /><input id="box" type="checkbox" /><textarea id="area"></textarea>
      <div class="selectable"><p id="deep">quote</p></div>`;
    const stop = suppressContextMenu(document);
    const rightClick = (id: string) => {
      const event = new MouseEvent("contextmenu", {
        bubbles: true,
        cancelable: true,
      });
      document.getElementById(id)!.dispatchEvent(event);
      return event.defaultPrevented;
    };
    expect(rightClick("plain")).toBe(true);
    expect(rightClick("inner")).toBe(true);
    expect(rightClick("box")).toBe(true);
    expect(rightClick("text")).toBe(false);
    expect(rightClick("area")).toBe(false);
    expect(rightClick("deep")).toBe(false);
    stop();
    document.body.innerHTML = "";
  });
});
