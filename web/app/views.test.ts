import { describe, expect, it } from "vitest";
import { pickView } from "./views";

describe("view choice", () => {
  it.each([
    { q: "", want: { view: "main" } },
    { q: "?view=case&matter=m%201", want: { view: "case", matter: "m 1" } },
    { q: "?view=case", want: { view: "main" } },
    {
      q: "?view=item&matter=m&kind=fact&id=f1",
      want: { view: "item", matter: "m", kind: "fact", id: "f1" },
    },
    { q: "?view=item&matter=m&kind=fact", want: { view: "main" } },
    { q: "?view=prefs&pane=files", want: { view: "prefs" } },
    { q: "?view=newcase", want: { view: "newcase" } },
    { q: "?view=other", want: { view: "main" } },
    // Only a window the program keeps as its spare waits as one; a browser shows the main window.
    { q: "?view=spare", want: { view: "main" } },
  ])("$q shows $want.view", ({ q, want }) => {
    expect(pickView(new URLSearchParams(q))).toEqual(want);
  });
});
