import { cleanup } from "@testing-library/react";
import { afterEach } from "vitest";
import { resetSample } from "./contract/sample";

afterEach(() => {
  cleanup();
  localStorage.clear();
  resetSample();
  document.documentElement.removeAttribute("data-theme");
});
