import { fireEvent, screen, waitFor, within } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { sampleState } from "../../shared/sample";
import { Notices } from "../../shared/frame/Notices";
import { removeFakeShell } from "../../shared/testing/fakeShell";
import { FirmPane } from "./FirmPane";
import {
  installLiveService,
  matterDetail,
  matterRecord,
  renderWithQueries,
} from "./testing/liveService";

const people = [
  {
    id: "u1",
    name: "Avery Quinn",
    email: "avery@example.com",
    role: "LEAD_ATTORNEY",
    seat: "ATTORNEY",
    status: "ACTIVE",
    lastActiveAt: null,
  },
  {
    id: "u2",
    name: "Dana Whitcombe",
    email: "dana@example.com",
    role: "ATTORNEY",
    seat: "ATTORNEY",
    status: "ACTIVE",
    lastActiveAt: null,
  },
  {
    id: "u3",
    name: "Inés Carvalho",
    email: "ines@example.com",
    role: "EXPERT",
    seat: null,
    status: "INVITED",
    lastActiveAt: null,
  },
];

async function openLiveFirm(
  capabilities: string[],
  standing: Record<string, unknown> = {},
) {
  const service = installLiveService();
  service.route("GET", "/api/v1/matters", () => ({
    matters: [matterRecord("m1")],
  }));
  service.route("GET", "/api/v1/matters/m1", () =>
    matterDetail("m1", capabilities, standing),
  );
  service.route("GET", "/api/v1/me", () => ({
    id: "u1",
    name: "Avery Quinn",
    mfaEnabled: true,
  }));
  service.route("GET", "/api/v1/matters/m1/firm", () => ({
    id: "f1",
    name: "Pell & Ostrow LLP",
    address: null,
    phone: null,
  }));
  service.route("GET", "/api/v1/matters/m1/firm/people", () => ({
    items: people,
  }));
  service.route("GET", "/api/v1/matters/m1/firm/seats", () => ({
    attorneys: 2,
    paralegals: 0,
    attorneyCents: 99_000,
    paralegalCents: 0,
    monthlyCents: 99_000,
    invoiced: true,
  }));
  service.route("GET", "/api/v1/matters/m1/screens", () => ({ items: [] }));
  const { FirmPane: LiveFirmPane } = await import("./FirmPane");
  const { Notices: LiveNotices } = await import("../../shared/frame/Notices");
  renderWithQueries(
    <>
      <LiveFirmPane focusMatter={null} />
      <LiveNotices />
    </>,
  );
  await screen.findByText("Dana Whitcombe");
  return service;
}

const rowOf = (name: string) =>
  screen.getByText(name).closest("[role=row]") as HTMLElement;

function rightClick(row: HTMLElement) {
  fireEvent.mouseDown(row, { button: 2 });
  fireEvent.contextMenu(row);
}

describe("the Firm pane on the live service", () => {
  afterEach(() => removeFakeShell());

  it("invites with the address trimmed and lower-cased, once it has a dot after the at sign", async () => {
    const service = await openLiveFirm([
      "user.manage",
      "firm.manage",
      "matter.manage",
    ]);
    service.route("POST", "/api/v1/matters/m1/firm/people", (body) => ({
      ...(body as object),
      id: "u9",
      seat: "PARALEGAL",
      status: "INVITED",
    }));
    fireEvent.click(screen.getByRole("button", { name: "Invite person…" }));
    const dialog = screen.getByRole("dialog", { name: "Invite a person" });
    fireEvent.change(within(dialog).getByLabelText("Name"), {
      target: { value: "  Nia Brandt " },
    });
    fireEvent.change(within(dialog).getByLabelText("Email"), {
      target: { value: "  Nia@Example " },
    });
    const send = within(dialog).getByRole("button", {
      name: "Send invitation",
    });
    expect(send).toHaveProperty("disabled", true);
    fireEvent.change(within(dialog).getByLabelText("Email"), {
      target: { value: "  Nia@Example.COM " },
    });
    fireEvent.change(within(dialog).getByLabelText(/^Role on this case/), {
      target: { value: "PARALEGAL" },
    });
    expect(
      within(dialog).getByText("Paralegal seat · $199/month"),
    ).toBeTruthy();
    fireEvent.click(send);
    await screen.findByText("Invited Nia Brandt");
    expect(service.sent("POST", "/api/v1/matters/m1/firm/people")).toEqual([
      { name: "Nia Brandt", email: "nia@example.com", role: "PARALEGAL" },
    ]);
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
  });

  it("changes a role on this case with a toast alone, and never offers to deactivate the user", async () => {
    const service = await openLiveFirm(["user.manage"]);
    service.route("PATCH", "/api/v1/matters/m1/firm/people/u2", (body) => ({
      ...people[1],
      ...(body as object),
    }));
    rightClick(rowOf("Avery Quinn"));
    expect(
      screen.getByRole("menuitem", { name: /Change Role on This Case…/ }),
    ).toBeTruthy();
    expect(
      screen.queryByRole("menuitem", { name: /Deactivate Account…/ }),
    ).toBeNull();
    fireEvent.keyDown(window, { key: "Escape" });

    rightClick(rowOf("Dana Whitcombe"));
    expect(
      screen.getByRole("menuitem", { name: /Deactivate Account…/ }),
    ).toBeTruthy();
    fireEvent.click(
      screen.getByRole("menuitem", { name: /Change Role on This Case…/ }),
    );
    const dialog = screen.getByRole("dialog", {
      name: "Dana Whitcombe: role on this case",
    });
    fireEvent.change(within(dialog).getByLabelText(/^Role on this case/), {
      target: { value: "LEAD_ATTORNEY" },
    });
    fireEvent.click(within(dialog).getByRole("button", { name: "Save" }));
    await screen.findByText("Made Dana Whitcombe lead attorney on this case");
    expect(service.sent("PATCH", "/api/v1/matters/m1/firm/people/u2")).toEqual([
      { role: "LEAD_ATTORNEY" },
    ]);
    expect(screen.queryByRole("button", { name: "Undo" })).toBeNull();
  });

  it("shows a suspended firm's data with no action anywhere", async () => {
    await openLiveFirm(["user.manage", "firm.manage", "matter.manage"], {
      suspended: true,
    });
    await screen.findByText("2 × $495 = $990");
    expect(screen.getAllByText("Set by an administrator")).toHaveLength(4);
    for (const name of [
      "Edit…",
      "Invite person…",
      "Manage billing…",
      "Screen someone…",
    ])
      expect(screen.queryByRole("button", { name })).toBeNull();
    expect(screen.getByText("Invoiced")).toBeTruthy();
  });
});

function openSampleFirm() {
  renderWithQueries(
    <>
      <FirmPane focusMatter="sample-calder-freight" />
      <Notices />
    </>,
  );
}

describe("the Firm pane on the sample", () => {
  it("refuses an invitation for an address already in the firm and keeps the dialog open", async () => {
    openSampleFirm();
    fireEvent.click(
      await screen.findByRole("button", { name: "Invite person…" }),
    );
    const dialog = screen.getByRole("dialog", { name: "Invite a person" });
    fireEvent.change(within(dialog).getByLabelText("Name"), {
      target: { value: "Dana Again" },
    });
    fireEvent.change(within(dialog).getByLabelText("Email"), {
      target: { value: "DANA@harrowvance.example" },
    });
    fireEvent.click(
      within(dialog).getByRole("button", { name: "Send invitation" }),
    );
    await screen.findByText("Someone already uses that address.");
    expect(
      screen.getByRole("dialog", { name: "Invite a person" }),
    ).toBeTruthy();
  });

  it("undoes a role change", async () => {
    openSampleFirm();
    await screen.findByRole("button", { name: "Invite person…" });
    await screen.findByText("Lena Marsh");
    fireEvent.mouseDown(rowOf("Lena Marsh"));
    fireEvent.click(screen.getByRole("button", { name: "Change role…" }));
    const dialog = screen.getByRole("dialog", { name: "Role for Lena Marsh" });
    fireEvent.change(within(dialog).getByLabelText("Firm role"), {
      target: { value: "ATTORNEY" },
    });
    expect(within(dialog).getByText("Attorney seat · $495/month")).toBeTruthy();
    fireEvent.click(within(dialog).getByRole("button", { name: "Save" }));
    await screen.findByText("Made Lena Marsh attorney");
    expect(
      sampleState().firm.people.find((p) => p.name === "Lena Marsh")?.role,
    ).toBe("ATTORNEY");
    fireEvent.click(screen.getByRole("button", { name: "Undo" }));
    await screen.findByText("Undid made Lena Marsh attorney");
    expect(
      sampleState().firm.people.find((p) => p.name === "Lena Marsh")?.role,
    ).toBe("PARALEGAL");
  });

  it("sets a wall on a confidentiality level and names the level when lifting it", async () => {
    openSampleFirm();
    fireEvent.click(
      await screen.findByRole("button", { name: "Screen someone…" }),
    );
    const dialog = screen.getByRole("dialog", { name: "Screen someone" });
    const submit = within(dialog).getByRole("button", {
      name: "Set the screen",
    });
    await within(dialog).findByRole("option", {
      name: "Dana Whitcombe · Attorney",
    });
    fireEvent.change(within(dialog).getByLabelText("Who is screened"), {
      target: { value: "u-dana" },
    });
    fireEvent.change(within(dialog).getByLabelText(/^Screen from/), {
      target: { value: "level" },
    });
    fireEvent.change(within(dialog).getByLabelText(/^Reason/), {
      target: { value: "   " },
    });
    expect(submit).toHaveProperty("disabled", true);
    fireEvent.change(within(dialog).getByLabelText(/^Reason/), {
      target: { value: " Worked for the lender. " },
    });
    expect(submit).toHaveProperty("disabled", true);
    fireEvent.change(within(dialog).getByLabelText("Level"), {
      target: { value: "AEO" },
    });
    fireEvent.click(submit);
    await screen.findByText("Set an ethical wall");
    const wall = sampleState().firm.walls.at(-1)!;
    expect(wall).toMatchObject({
      userId: "u-dana",
      confidentiality: "AEO",
      evidenceId: null,
      reason: "Worked for the lender.",
    });

    const row = (
      await screen.findByText("Attorneys’ eyes only", { selector: ".pill" })
    ).closest("[role=row]") as HTMLElement;
    fireEvent.mouseDown(row);
    fireEvent.click(screen.getByRole("button", { name: "Lift…" }));
    const lift = screen.getByRole("dialog", {
      name: "Lift the wall on Dana Whitcombe?",
    });
    expect(within(lift).getByText("Attorneys’ eyes only")).toBeTruthy();
    fireEvent.click(within(lift).getByRole("button", { name: "Lift" }));
    await screen.findByText("Lifted an ethical wall");
    await waitFor(() =>
      expect(
        screen.queryByText("Attorneys’ eyes only", { selector: ".pill" }),
      ).toBeNull(),
    );
    expect(sampleState().firm.walls.some((w) => w.id === wall.id)).toBe(false);
  });
});
