import { fireEvent, render, screen } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import type { Matter } from "../../shared/contract/records";
import {
  installAreaRegistry,
  type ItemViewProps,
} from "../../shared/frame/areas";
import { Modal } from "../../shared/kit/Modal";
import { fakeAreaContext } from "../../shared/frame/testing/areaContext";
import { QuickLook } from "../../features/quicklook/QuickLook";
import { SearchPalette } from "./SearchPalette";
import { SwitchCaseDialog } from "./SwitchCaseDialog";

const press = (
  key: string,
  target: Element | Window = document.activeElement ?? window,
) => fireEvent.keyDown(target, { key });
const firm = { id: "f", name: "Firm" };
const matter = (
  id: string,
  name: string,
  closedAt: string | null = null,
): Matter => ({
  id,
  name,
  caption: name,
  court: null,
  caseNumber: null,
  role: "ATTORNEY",
  closedAt,
  firm,
});

function NoteView({ id, mode }: ItemViewProps) {
  return <input aria-label={`Note on ${id} (${mode})`} />;
}

describe("layers over the case window", () => {
  it("closes only the topmost with each Escape: quick look, then the dialog, then the palette", () => {
    const closed: string[] = [];
    render(
      <SearchPalette
        evidence={[]}
        matters={[]}
        currentMatterId="m"
        can={() => true}
        outside={[]}
        onClose={() => closed.push("palette")}
        onGo={() => {}}
        onEvidence={() => {}}
        onCase={() => {}}
      />,
    );
    const dialog = render(
      <Modal
        title="Rename"
        onCancel={() => closed.push("dialog")}
        onSubmit={() => {}}
      >
        <input aria-label="Name" />
      </Modal>,
    );
    const look = render(
      <QuickLook
        target={{ kind: "fact", id: "f1", title: "Fact 1" }}
        ctx={fakeAreaContext()}
        onClose={() => closed.push("quicklook")}
      />,
    );
    press("Escape");
    expect(closed).toEqual(["quicklook"]);
    look.unmount();
    press("Escape");
    expect(closed).toEqual(["quicklook", "dialog"]);
    dialog.unmount();
    press("Escape");
    expect(closed).toEqual(["quicklook", "dialog", "palette"]);
  });
});

describe("QuickLook", () => {
  it("shows the kind's compact view and keeps a Space typed in it; Space elsewhere closes", () => {
    installAreaRegistry([{ facts: { items: { fact: NoteView } } }]);
    const onClose = vi.fn();
    const ctx = fakeAreaContext();
    render(
      <QuickLook
        target={{ kind: "fact", id: "f1", title: "Fact 1" }}
        ctx={ctx}
        onClose={onClose}
      />,
    );
    const input = screen.getByRole("textbox", { name: "Note on f1 (compact)" });
    input.focus();
    press(" ", input);
    expect(onClose).not.toHaveBeenCalled();
    input.blur();
    press(" ", window);
    expect(onClose).toHaveBeenCalledOnce();
    fireEvent.click(screen.getByRole("button", { name: "Open" }));
    expect(ctx.openItem).toHaveBeenCalledWith("fact", "f1", "Fact 1");
    fireEvent.click(screen.getByRole("button", { name: "Open in new window" }));
    expect(ctx.openWindow).toHaveBeenCalledWith("fact", "f1", "Fact 1");
    installAreaRegistry([]);
  });

  it("says No preview for a kind without a view", () => {
    render(
      <QuickLook
        target={{ kind: "nothing", id: "1", title: "X" }}
        ctx={fakeAreaContext()}
        onClose={() => {}}
      />,
    );
    expect(screen.getByText("No preview")).toBeTruthy();
  });
});

describe("SearchPalette", () => {
  it("moves the highlight within the ends, resets it on typing and picks with Enter", () => {
    const onGo = vi.fn();
    const onEvidence = vi.fn();
    const onClose = vi.fn();
    const evidence = [{ id: "e1", code: "CAL-0101", title: "Complaint" }];
    render(
      <SearchPalette
        evidence={evidence}
        matters={[]}
        currentMatterId="m"
        can={() => true}
        outside={[]}
        onClose={onClose}
        onGo={onGo}
        onEvidence={onEvidence}
        onCase={() => {}}
      />,
    );
    const field = screen.getByRole("combobox", { name: "Search this case" });
    const highlighted = () =>
      screen.getByRole("option", { selected: true }).textContent;
    expect(highlighted()).toBe("Overview");
    press("ArrowUp", field);
    expect(highlighted()).toBe("Overview");
    for (let i = 0; i < 12; i++) press("ArrowDown", field);
    expect(screen.getAllByRole("option")).toHaveLength(8);
    expect(highlighted()).toBe(
      screen.getAllByRole("option").at(-1)!.textContent,
    );
    fireEvent.change(field, { target: { value: "complaint" } });
    expect(highlighted()).toBe("CAL-0101Complaint");
    press("Enter", field);
    expect(onClose).toHaveBeenCalledOnce();
    expect(onEvidence).toHaveBeenCalledWith(evidence[0]);
    expect(onGo).not.toHaveBeenCalled();
  });

  it("says No matches when nothing matches", () => {
    render(
      <SearchPalette
        evidence={[]}
        matters={[]}
        currentMatterId="m"
        can={() => true}
        outside={[]}
        onClose={() => {}}
        onGo={() => {}}
        onEvidence={() => {}}
        onCase={() => {}}
      />,
    );
    fireEvent.change(screen.getByRole("combobox"), {
      target: { value: "zzzz" },
    });
    expect(screen.getByText("No matches")).toBeTruthy();
  });
});

describe("SwitchCaseDialog", () => {
  const matters = [
    matter("old", "Alpha", "2024-01-01"),
    matter("here", "Calder"),
    matter("other", "Brightwater"),
  ];

  it("opens another case, but picking the current one only closes", () => {
    const onCase = vi.fn();
    const onClose = vi.fn();
    render(
      <SwitchCaseDialog
        matters={matters}
        currentMatterId="here"
        onClose={onClose}
        onCase={onCase}
        onAll={() => {}}
      />,
    );
    expect(screen.getAllByRole("option").map((o) => o.textContent)).toEqual([
      "BrightwaterAttorney",
      "CalderAttorney",
      "AlphaClosedAttorney",
    ]);
    const field = screen.getByRole("textbox", { name: "Filter cases" });
    press("ArrowDown", field);
    press("Enter", field);
    expect(onClose).toHaveBeenCalledOnce();
    expect(onCase).not.toHaveBeenCalled();
    fireEvent.click(screen.getByText("Brightwater"));
    expect(onCase).toHaveBeenCalledWith(matters[2]);
  });

  it("disables Open when the filter leaves no case", () => {
    render(
      <SwitchCaseDialog
        matters={matters}
        currentMatterId="here"
        onClose={() => {}}
        onCase={() => {}}
        onAll={() => {}}
      />,
    );
    fireEvent.change(screen.getByRole("textbox", { name: "Filter cases" }), {
      target: { value: "none such" },
    });
    expect(screen.getByText("No cases")).toBeTruthy();
    expect(
      (screen.getByRole("button", { name: "Open" }) as HTMLButtonElement)
        .disabled,
    ).toBe(true);
  });
});
