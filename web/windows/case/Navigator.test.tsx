import { fireEvent, render, screen } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import type { MatterDetail } from "../../shared/contract/records";
import { Navigator } from "./Navigator";

const detail: MatterDetail = {
  id: "m1",
  name: "Calder",
  caption: "Calder",
  court: null,
  caseNumber: null,
  role: "PARALEGAL",
  closedAt: null,
  firm: { id: "f", name: "F" },
  practiceArea: "LITIGATION",
  capabilities: [],
  standing: {
    firm: "ok",
    readOnlyUntil: null,
    suspended: false,
    closed: false,
    moduleHeld: true,
  },
  badges: { evidence: 0, unresolved: 2, gaps: 0, affidavits: 0, review: 9 },
};

function nav(props: Partial<Parameters<typeof Navigator>[0]> = {}) {
  const onToggle = vi.fn();
  const view = render(
    <Navigator
      detail={detail}
      countList={[
        { number: 1, title: "Breach of contract" },
        { number: 14, title: "Fraud" },
      ]}
      me={{ id: "u", name: "Ada Quill", mfaEnabled: false }}
      active="overview"
      activeCount={null}
      open
      can={() => false}
      onToggle={onToggle}
      onOpen={() => {}}
      onOpenCount={() => {}}
      onSignOut={() => {}}
      {...props}
    />,
  );
  return { ...view, onToggle };
}

const panelHead = () => screen.getByRole("heading", { level: 2 }).textContent;

describe("Navigator", () => {
  it("shows only groups with a visible area, with a dot on an unselected group holding badges", () => {
    nav();
    const rail = screen.getByRole("navigation", { name: "Sections" });
    // Without any capability the Work group has nothing to show, and the review queue is hidden.
    expect(
      [...rail.querySelectorAll(".rail-btn[title]")].map((b) =>
        b.getAttribute("title"),
      ),
    ).toEqual(["Case", "Proof", "Discovery", "Settings"]);
    expect(
      screen.getByRole("button", { name: "Proof" }).querySelector(".rail-dot"),
    ).not.toBeNull();
    expect(
      screen.getByRole("button", { name: "Case" }).querySelector(".rail-dot"),
    ).toBeNull();
  });

  it("keeps the group for a tab without one and follows a count tab to Case", () => {
    const { rerender, onToggle } = nav({ active: "people" });
    expect(panelHead()).toBe("Proof");
    expect(
      screen.getByRole("button", { name: "Proof" }).querySelector(".rail-dot"),
    ).toBeNull();
    expect(screen.getByRole("button", { name: /People/ }).textContent).toBe(
      "People2",
    );
    expect(screen.getByRole("button", { name: /^Evidence/ }).textContent).toBe(
      "Evidence",
    );
    const same = (p: Partial<Parameters<typeof Navigator>[0]>) => (
      <Navigator
        detail={detail}
        countList={[{ number: 14, title: "Fraud" }]}
        me={undefined}
        active={null}
        activeCount={null}
        open
        can={() => false}
        onToggle={onToggle}
        onOpen={() => {}}
        onOpenCount={() => {}}
        onSignOut={() => {}}
        {...p}
      />
    );
    rerender(same({ active: null, activeCount: null }));
    expect(panelHead()).toBe("Proof");
    rerender(same({ active: null, activeCount: 14 }));
    expect(panelHead()).toBe("Case");
    expect(screen.getByTitle("Count XIV · Fraud").className).toContain("on");
    fireEvent.click(screen.getByRole("button", { name: "Case" }));
    expect(onToggle).toHaveBeenCalledWith(false);
  });

  it("folds the counts away and remembers it, without opening the Counts area", () => {
    const onOpen = vi.fn();
    nav({ onOpen });
    expect(screen.getByText("XIV")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Hide counts" }));
    expect(screen.queryByText("XIV")).toBeNull();
    expect(localStorage.getItem("zr.nav.counts")).toBe("closed");
    expect(onOpen).not.toHaveBeenCalled();
    expect(screen.getByRole("button", { name: "Show counts" })).toBeTruthy();
  });

  it("offers the user's name and role and Sign Out from the avatar", () => {
    const onSignOut = vi.fn();
    nav({ onSignOut });
    fireEvent.click(screen.getByRole("button", { name: "Ada Quill" }));
    expect(
      screen
        .getByRole("menuitem", { name: "Ada Quill · Paralegal" })
        .getAttribute("aria-disabled"),
    ).toBe("true");
    fireEvent.click(screen.getByRole("menuitem", { name: "Sign Out" }));
    expect(onSignOut).toHaveBeenCalledOnce();
  });
});
