import { cleanup } from "@testing-library/react";
import { afterEach } from "vitest";
import { resetSample } from "./contract/sample";

afterEach(() => {
  resetSample();
  // Tests of the local service run in Node, without a page.
  if (typeof document === "undefined") return;
  cleanup();
  localStorage.clear();
  document.documentElement.removeAttribute("data-theme");
});
