import { fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { describe, expect, it, vi } from "vitest";
import { ContextMenu } from "./ContextMenu";
import { ConfirmDialog, Modal } from "./Modal";

const press = (key: string) => fireEvent.keyDown(window, { key });

describe("ContextMenu", () => {
  const items = (onSelect = vi.fn()) => [
    { label: "Open", shortcut: "↵", onSelect },
    "sep" as const,
    { label: "Quick Look", disabled: true, onSelect },
    { label: "Delete", danger: true, onSelect },
  ];

  it("moves the highlight past separators and disabled entries and chooses with Enter", () => {
    const onSelect = vi.fn();
    const onClose = vi.fn();
    render(
      <ContextMenu x={10} y={10} items={items(onSelect)} onClose={onClose} />,
    );
    press("ArrowDown");
    press("ArrowDown");
    expect(
      screen.getByRole("menuitem", { name: "Delete" }).className,
    ).toContain("on");
    press("Enter");
    expect(onClose).toHaveBeenCalledOnce();
    expect(onSelect).toHaveBeenCalledOnce();
  });

  it("does nothing on arrows and Enter when every entry is disabled", () => {
    const onSelect = vi.fn();
    render(
      <ContextMenu
        x={0}
        y={0}
        items={["sep", { label: "Open", disabled: true, onSelect }]}
        onClose={() => {}}
      />,
    );
    press("ArrowDown");
    press("Enter");
    expect(onSelect).not.toHaveBeenCalled();
    expect(document.querySelector(".menu-item.on")).toBeNull();
  });

  it("closes on a press outside, on blur and on Escape", () => {
    for (const close of [
      () => fireEvent.mouseDown(document.body),
      () => fireEvent.blur(window),
      () => press("Escape"),
    ]) {
      const onClose = vi.fn();
      const view = render(
        <ContextMenu x={0} y={0} items={items()} onClose={onClose} />,
      );
      fireEvent.mouseDown(screen.getByRole("menuitem", { name: /^Open/ }));
      expect(onClose).not.toHaveBeenCalled();
      close();
      expect(onClose).toHaveBeenCalledOnce();
      view.unmount();
    }
  });
});

function DialogWithMenu({ onCancel }: { onCancel: () => void }) {
  const [menu, setMenu] = useState(false);
  return (
    <Modal title="Screen someone" onCancel={onCancel} onSubmit={() => {}}>
      <input aria-label="Reason" />
      <button type="button" onClick={() => setMenu(true)}>
        More
      </button>
      {menu && (
        <ContextMenu
          x={0}
          y={0}
          items={[{ label: "Paste", onSelect: () => {} }]}
          onClose={() => setMenu(false)}
        />
      )}
    </Modal>
  );
}

describe("Modal", () => {
  it("lets Escape close only the topmost layer", () => {
    const onCancel = vi.fn();
    render(<DialogWithMenu onCancel={onCancel} />);
    fireEvent.click(screen.getByRole("button", { name: "More" }));
    expect(screen.getByRole("menu")).toBeTruthy();
    const outer = vi.fn();
    window.addEventListener("keydown", outer);
    press("Escape");
    expect(screen.queryByRole("menu")).toBeNull();
    expect(onCancel).not.toHaveBeenCalled();
    press("Escape");
    expect(onCancel).toHaveBeenCalledOnce();
    expect(outer).not.toHaveBeenCalled(); // caught before the window's own handlers
    window.removeEventListener("keydown", outer);
  });

  it("focuses the first field and submits only when it may", () => {
    const onSubmit = vi.fn();
    const { rerender } = render(
      <Modal
        title="Invite a person"
        onCancel={() => {}}
        onSubmit={onSubmit}
        submitLabel="Send invitation"
        canSubmit={false}
      >
        <input aria-label="Name" />
      </Modal>,
    );
    expect(document.activeElement).toBe(screen.getByLabelText("Name"));
    fireEvent.submit(screen.getByRole("dialog"));
    expect(onSubmit).not.toHaveBeenCalled();
    rerender(
      <Modal
        title="Invite a person"
        onCancel={() => {}}
        onSubmit={onSubmit}
        submitLabel="Send invitation"
        busy
      >
        <input aria-label="Name" />
      </Modal>,
    );
    expect(screen.getByRole("button", { name: "Saving…" })).toHaveProperty(
      "disabled",
      true,
    );
    fireEvent.submit(screen.getByRole("dialog"));
    expect(onSubmit).not.toHaveBeenCalled();
    rerender(
      <Modal
        title="Invite a person"
        onCancel={() => {}}
        onSubmit={onSubmit}
        submitLabel="Send invitation"
      >
        <input aria-label="Name" />
      </Modal>,
    );
    fireEvent.submit(screen.getByRole("dialog"));
    expect(onSubmit).toHaveBeenCalledOnce();
  });

  it("cancels on a press on the scrim but not inside the form", () => {
    const onCancel = vi.fn();
    render(
      <ConfirmDialog
        title="Lift the wall on Rafe?"
        confirmLabel="Lift"
        onCancel={onCancel}
        onConfirm={() => {}}
      />,
    );
    const dialog = screen.getByRole("dialog", {
      name: "Lift the wall on Rafe?",
    });
    fireEvent.mouseDown(dialog);
    expect(onCancel).not.toHaveBeenCalled();
    fireEvent.mouseDown(dialog.parentElement!);
    expect(onCancel).toHaveBeenCalledOnce();
    expect(dialog.style.width).toBe("440px");
    expect(screen.getByRole("button", { name: "Lift" }).className).toBe(
      "btn danger",
    );
  });

  // Every sheet is built on Modal, so this holds for all of them.
  it("holds Tab inside the sheet and gives the focus back when it closes", () => {
    const tab = (shiftKey = false) =>
      fireEvent.keyDown(document.activeElement ?? window, {
        key: "Tab",
        shiftKey,
      });
    function Behind() {
      const [open, setOpen] = useState(false);
      return (
        <>
          <button type="button" onClick={() => setOpen(true)}>
            Behind
          </button>
          {open && (
            <Modal
              title="Add 1 file to evidence"
              onCancel={() => setOpen(false)}
              onSubmit={() => {}}
              submitLabel="Add"
            >
              <input aria-label="Custodian" />
            </Modal>
          )}
        </>
      );
    }
    render(<Behind />);
    const behind = screen.getByRole("button", { name: "Behind" });
    behind.focus();
    fireEvent.click(behind);
    expect(document.activeElement).toBe(screen.getByLabelText("Custodian"));
    const close = screen.getByRole("button", { name: "Close" });
    const add = screen.getByRole("button", { name: "Add" });
    add.focus();
    tab();
    expect(document.activeElement).toBe(close);
    tab(true);
    expect(document.activeElement).toBe(add);
    behind.focus(); // the window behind the scrim: Tab comes back into the sheet
    tab();
    expect(document.activeElement).toBe(close);
    // The primary action is filled, Cancel the lighter weight.
    expect(add.className).toBe("btn");
    expect(screen.getByRole("button", { name: "Cancel" }).className).toBe(
      "btn quiet",
    );
    fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(document.activeElement).toBe(behind);
  });

  it("says why it cannot be submitted when Enter is refused", () => {
    render(
      <Modal
        title="Add 1 file to evidence"
        onCancel={() => {}}
        onSubmit={() => {}}
        canSubmit={false}
        whyNot="Choose where to keep these files."
      >
        <input aria-label="Custodian" />
      </Modal>,
    );
    expect(screen.queryByRole("alert")).toBeNull();
    fireEvent.keyDown(screen.getByLabelText("Custodian"), { key: "Enter" });
    expect(screen.getByRole("alert").textContent).toBe(
      "Choose where to keep these files.",
    );
  });
});
