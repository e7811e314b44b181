import {
  act,
  fireEvent,
  screen,
  waitFor,
  within,
} from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { removeFakeShell } from "../../shared/testing/fakeShell";
import {
  installLiveService,
  matterDetail,
  matterRecord,
  renderWithQueries,
  type LiveService,
} from "./testing/liveService";

const stored = {
  allowFirmDrive: true,
  defaultFileLocation: "FIRM_DRIVE",
  composerDraftLocation: "ASK",
  aiOnLocalFiles: true,
  fingerprintCheck: "OPEN",
};

let service: LiveService;
let current: Record<string, unknown>;

/** Answers a change as the service would, and keeps it for the next read. */
const accept =
  (forced: Record<string, unknown> = {}) =>
  (body: unknown) =>
    (current = { ...current, ...(body as object), ...forced });

async function openFiles(capabilities: string[]) {
  service.route("GET", "/api/v1/matters", () => ({
    matters: [
      matterRecord("m1"),
      matterRecord("m2"),
      matterRecord("m3", { closedAt: "2025-01-01T00:00:00Z" }),
    ],
  }));
  service.route("GET", "/api/v1/matters/m2", () =>
    matterDetail("m2", capabilities),
  );
  current = { ...stored };
  service.route("GET", "/api/v1/matters/m2/files-settings", () => current);
  const { FilesPane } = await import("./FilesPane");
  const { Notices } = await import("../../shared/frame/Notices");
  renderWithQueries(
    <>
      <FilesPane focusMatter="m2" />
      <Notices />
    </>,
  );
  await screen.findByText("For the firm");
}

const switchNamed = (name: string) => screen.getByRole("switch", { name });

beforeEach(() => {
  service = installLiveService();
});
afterEach(() => {
  vi.useRealTimers();
  removeFakeShell();
});

describe("the firm's file settings", () => {
  it("show what the service stored: a refused change snaps back, an accepted one shows its answer", async () => {
    await openFiles(["firm.manage"]);
    expect(screen.queryByText("Set by an administrator")).toBeNull();
    service.route("PATCH", "/api/v1/matters/m2/files-settings", () => {
      throw {
        status: 403,
        code: "forbidden",
        message: "Only an administrator of the firm can change this.",
      };
    });
    fireEvent.click(switchNamed("Keep files on the firm drive"));
    await screen.findByText(
      "Only an administrator of the firm can change this.",
    );
    expect(
      switchNamed("Keep files on the firm drive").getAttribute("aria-checked"),
    ).toBe("true");

    // The service forces the dependent settings when the firm drive goes off.
    service.route(
      "PATCH",
      "/api/v1/matters/m2/files-settings",
      accept({
        defaultFileLocation: "ZARDEN",
        composerDraftLocation: "ZARDEN",
        aiOnLocalFiles: false,
      }),
    );
    fireEvent.click(switchNamed("Keep files on the firm drive"));
    await screen.findByText("Saved for the firm");
    expect(service.sent("PATCH", "/api/v1/matters/m2/files-settings")).toEqual([
      { allowFirmDrive: false },
      { allowFirmDrive: false },
    ]);
    expect(
      switchNamed("Keep files on the firm drive").getAttribute("aria-checked"),
    ).toBe("false");
    expect(switchNamed("AI can read firm-drive files")).toHaveProperty(
      "disabled",
      true,
    );
    const newFiles = screen.getByRole("radiogroup", {
      name: "New files go to",
    });
    expect(
      within(newFiles)
        .getByRole("radio", { name: "Brivel OZT" })
        .getAttribute("aria-checked"),
    ).toBe("true");
    for (const radio of within(newFiles).getAllByRole("radio"))
      expect(radio).toHaveProperty("disabled", true);
  });

  it("saves one changed member of a radio group", async () => {
    await openFiles(["firm.manage"]);
    service.route("PATCH", "/api/v1/matters/m2/files-settings", accept());
    const drafts = screen.getByRole("radiogroup", {
      name: "Composer drafts save to",
    });
    fireEvent.click(within(drafts).getByRole("radio", { name: "Firm drive" }));
    await screen.findByText("Saved for the firm");
    expect(service.sent("PATCH", "/api/v1/matters/m2/files-settings")).toEqual([
      { composerDraftLocation: "FIRM_DRIVE" },
    ]);
    expect(
      within(drafts)
        .getByRole("radio", { name: "Firm drive" })
        .getAttribute("aria-checked"),
    ).toBe("true");
  });

  it("are set by an administrator for a user without firm.manage: nothing is saved", async () => {
    await openFiles(["matter.read"]);
    expect(screen.getByText("Set by an administrator")).toBeTruthy();
    expect(switchNamed("Keep files on the firm drive")).toHaveProperty(
      "disabled",
      true,
    );
    expect(switchNamed("AI can read firm-drive files")).toHaveProperty(
      "disabled",
      true,
    );
    const check = screen.getByRole("combobox", {
      name: "Check fingerprints",
    }) as HTMLSelectElement;
    expect(check.disabled).toBe(false);
    fireEvent.change(check, { target: { value: "DAILY" } });
    expect(check.value).toBe("OPEN");
    await new Promise((r) => setTimeout(r, 50));
    expect(service.sent("PATCH", "/api/v1/matters/m2/files-settings")).toEqual(
      [],
    );
  });
});

describe("case folders", () => {
  it("lists every open case, polls a set folder's status every 30 s, and clears it", async () => {
    vi.useFakeTimers({
      toFake: ["setTimeout", "clearTimeout", "setInterval", "clearInterval"],
      shouldAdvanceTime: true,
    });
    localStorage.setItem("zr.drive.m1", "/srv/cases/Calder");
    let online = true;
    service.shell.commands.set("drive_status", (args) => {
      expect(args).toEqual({ root: "/srv/cases/Calder" });
      return { online, writable: online, files: 12, bytes: 1_572_864 };
    });
    await openFiles(["firm.manage"]);
    const row = screen
      .getByText("Case m1")
      .closest(".prefs-case") as HTMLElement;
    expect(
      within(row).getByText("/srv/cases/Calder").getAttribute("title"),
    ).toBe("/srv/cases/Calder");
    await within(row).findByText("Online · 1.5 MB");
    expect(
      (
        screen.getByText("Case m2").closest(".prefs-case") as HTMLElement
      ).classList.contains("hl"),
    ).toBe(true);
    expect(
      within(
        screen.getByText("Case m2").closest(".prefs-case") as HTMLElement,
      ).getByText("Not set on this computer"),
    ).toBeTruthy();
    expect(screen.queryByText("Case m3")).toBeNull();

    const statusCalls = () =>
      service.shell.calls.filter((c) => c.cmd === "drive_status").length;
    expect(statusCalls()).toBe(1);
    online = false;
    await act(() => vi.advanceTimersByTimeAsync(29_000));
    expect(statusCalls()).toBe(1);
    await act(() => vi.advanceTimersByTimeAsync(1_000));
    await within(row).findByText("Offline");
    expect(statusCalls()).toBe(2);

    fireEvent.click(within(row).getByRole("button", { name: "Clear" }));
    expect(within(row).getByText("Not set on this computer")).toBeTruthy();
    expect(localStorage.getItem("zr.drive.m1")).toBeNull();
  });

  it("keeps the folder the user chose in the dialog", async () => {
    service.shell.ops.set("dialog.open", (args) => {
      expect(args).toMatchObject({ directory: true });
      return "/mnt/firm/Ostrow";
    });
    service.shell.commands.set("drive_allow", () => null);
    service.shell.commands.set("drive_status", () => ({
      online: true,
      writable: true,
      files: 0,
      bytes: 0,
    }));
    await openFiles(["firm.manage"]);
    const row = screen
      .getByText("Case m2")
      .closest(".prefs-case") as HTMLElement;
    fireEvent.click(within(row).getByRole("button", { name: "Choose…" }));
    await within(row).findByText("/mnt/firm/Ostrow");
    expect(localStorage.getItem("zr.drive.m2")).toBe("/mnt/firm/Ostrow");
    expect(
      service.shell.calls.find((c) => c.cmd === "drive_allow")?.args,
    ).toEqual({ root: "/mnt/firm/Ostrow" });
    await waitFor(() =>
      expect(within(row).getByText("Online · 0 B")).toBeTruthy(),
    );
  });
});
