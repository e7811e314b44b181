import { readFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it, vi } from "vitest";
import { caseMenu, runCaseMenu, type CaseMenuContext } from "./caseMenu";

// The native menu's own items, which the shell acts on before (or instead of) the page.
const nativeOnly = [
  "app.preferences",
  "file.cases",
  "file.new_case",
  "help.guide",
];

function nativeMenuIds(): string[] {
  const source = readFileSync(
    join(import.meta.dirname, "..", "..", "..", "src", "app", "menu.cpp"),
    "utf8",
  );
  return [...source.matchAll(/\bitem\("([^"]+)"/g)].map((m) => m[1]!);
}

function context(over: Partial<CaseMenuContext> = {}) {
  const calls: unknown[] = [];
  const record =
    (name: string) =>
    (...args: unknown[]) =>
      calls.push(args.length ? [name, ...args] : name);
  const ctx: CaseMenuContext = {
    loaded: true,
    readInOk: true,
    activeTab: "overview",
    can: () => true,
    dispatch: record("dispatch"),
    openArea: record("openArea"),
    openAuditLog: record("openAuditLog"),
    closeWindow: record("closeWindow"),
    signOut: record("signOut"),
    print: record("print"),
    undo: record("undo"),
    redo: record("redo"),
    reload: record("reload"),
    setTheme: record("setTheme"),
    ...over,
  };
  return { ctx, calls };
}

describe("caseMenu", () => {
  it("has a handler for every id the native menu sends the page, and none it never sends", () => {
    const sent = nativeMenuIds().filter((id) => !nativeOnly.includes(id));
    expect(sent).toContain("case.timeline"); // the reader found the menu
    expect(Object.keys(caseMenu).sort()).toEqual([...sent].sort());
  });

  it.each<{
    name: string;
    id: string;
    over?: Partial<CaseMenuContext>;
    want: unknown[];
  }>([
    {
      name: "opens the area the id names",
      id: "case.witnesses",
      want: [["openArea", "witnesses"]],
    },
    {
      name: "closes the active tab",
      id: "file.close_tab",
      want: [["dispatch", { type: "activeTabClosed" }]],
    },
    {
      name: "closes the window once no tab is left",
      id: "file.close_tab",
      over: { activeTab: null },
      want: ["closeWindow"],
    },
    {
      name: "opens no palette before the case has loaded",
      id: "edit.find",
      over: { loaded: false },
      want: [],
    },
    {
      name: "opens the export sheet",
      id: "file.export_case",
      want: [["dispatch", { type: "sheetSet", sheet: "export" }]],
    },
    {
      name: "asks for a pleading when reading in is allowed",
      id: "file.read_in",
      want: [["dispatch", { type: "readInSet", readIn: { doc: null } }]],
    },
    {
      name: "reads in nothing where it is not allowed",
      id: "file.read_in",
      over: { readInOk: false },
      want: [],
    },
    {
      name: "keeps the audit log shut without the right",
      id: "window.audit",
      over: { can: (name) => name !== "audit.read" },
      want: [],
    },
    {
      name: "keeps Ask AI shut without the panel",
      id: "view.ask_ai",
      over: { can: (name) => name !== "assistant.panel" },
      want: [],
    },
    {
      name: "steps back a tab",
      id: "window.prev_tab",
      want: [["dispatch", { type: "tabStepped", step: -1 }]],
    },
    {
      name: "sets the theme the id names",
      id: "view.theme.dark",
      want: [["setTheme", "dark"]],
    },
    {
      name: "ignores an id it has no use for",
      id: "file.new_case",
      want: [],
    },
  ])("$id $name", ({ id, over, want }) => {
    const { ctx, calls } = context(over);
    runCaseMenu(id, ctx);
    expect(calls).toEqual(want);
  });

  it("signs out through the window's own sign-out", () => {
    const signOut = vi.fn();
    runCaseMenu("file.sign_out", context({ signOut }).ctx);
    expect(signOut).toHaveBeenCalledOnce();
  });
});
