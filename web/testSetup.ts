import { cleanup, configure } from "@testing-library/react";
import { afterEach, vi } from "vitest";
import { resetSample } from "./shared/sample";
// Tests run as a page does once zod and the sample have loaded; schemaLibrary's own test
// covers the wait.
import "./shared/sample/backend";
import "./shared/contract/zod";

// The composition root fills the request layer's sample slot once per page; so does this setup.
// Tests that reset the module graph get a fresh request layer, whose slot is filled the same way
// before their own imports of it run.
const fillSlot = () =>
  import("./shared/contract/sampleBackend").then(({ setSampleLoader }) =>
    setSampleLoader(() =>
      import("./shared/sample/backend").then((m) => m.sampleBackend),
    ),
  );
await fillSlot();
const resetModules = vi.resetModules.bind(vi);
vi.resetModules = () => {
  resetModules();
  void fillSlot();
  return vi;
};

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
