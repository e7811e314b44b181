import { cleanup, configure } from "@testing-library/react";
import { afterEach } from "vitest";
import { resetSample } from "./shared/contract/sample";
// Tests run as a page does once zod and the sample have loaded; schemaLibrary's own test
// covers the wait.
import "./shared/contract/sample/routes";
import "./shared/contract/zod";

// The findBy queries wait for promises and chunks; a busy machine needs more than a second.
configure({ asyncUtilTimeout: 5_000 });

afterEach(() => {
  resetSample();
  // Tests of the local service run in Node, without a page.
  if (typeof document === "undefined") return;
  cleanup();
  localStorage.clear();
  document.documentElement.removeAttribute("data-theme");
});
