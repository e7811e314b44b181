import { fireEvent, screen, waitFor } from "@testing-library/react";
import { afterEach, expect, it } from "vitest";
import { removeFakeShell } from "../../shared/testing/fakeShell";
import { installLiveService, renderWithQueries } from "./testing/liveService";

afterEach(() => removeFakeShell());

async function openAccount(stored: {
  barNumber: string | null;
  phone: string | null;
}) {
  const service = installLiveService();
  let account = {
    id: "u1",
    name: "Avery Quinn",
    email: "avery@example.com",
    ...stored,
    firm: null,
  };
  service.route("GET", "/api/v1/account", () => account);
  service.route(
    "PATCH",
    "/api/v1/account",
    (body) => (account = { ...account, ...(body as object) }),
  );
  const { AccountPane } = await import("./AccountPane");
  const { Notices } = await import("../../shared/frame/Notices");
  renderWithQueries(
    <>
      <AccountPane />
      <Notices />
    </>,
  );
  await screen.findByText("avery@example.com", { selector: ".ctl" });
  return service;
}

const field = (name: string) =>
  screen.getByRole("textbox", { name }) as HTMLInputElement;

it("sends only the changed member, a telephone of blanks as none, and undo sends the old value back", async () => {
  const service = await openAccount({ barNumber: "54210", phone: "555 0100" });
  const save = screen.getByRole("button", { name: "Save" });
  fireEvent.change(field("Telephone"), { target: { value: "555 0100  " } });
  expect(save).toHaveProperty("disabled", true); // the same number after trimming
  fireEvent.change(field("Telephone"), { target: { value: "   " } });
  expect(save).toHaveProperty("disabled", false);
  fireEvent.click(save);
  await screen.findByText("Saved signature details");
  expect(service.sent("PATCH", "/api/v1/account")).toEqual([{ phone: null }]);

  fireEvent.click(screen.getByRole("button", { name: "Undo" }));
  await screen.findByText("Undid saved signature details");
  expect(service.sent("PATCH", "/api/v1/account")).toEqual([
    { phone: null },
    { phone: "555 0100" },
  ]);
  await waitFor(() => expect(field("Telephone").value).toBe("555 0100"));
});

it("previews the signature as the fields are typed", async () => {
  await openAccount({ barNumber: null, phone: null });
  const preview = () =>
    [...screen.getByLabelText("Signature preview").children].map(
      (line) => line.textContent,
    );
  expect(preview()).toEqual([
    "/s/ Avery Quinn",
    "Avery Quinn",
    "avery@example.com",
  ]);
  fireEvent.change(field("Bar number"), { target: { value: "60001" } });
  fireEvent.change(field("Telephone"), { target: { value: "555 0199" } });
  expect(preview()).toEqual([
    "/s/ Avery Quinn",
    "Avery Quinn, #60001",
    "Telephone: 555 0199",
    "avery@example.com",
  ]);
});

it("keeps the typed values when the save is refused", async () => {
  const service = await openAccount({ barNumber: "54210", phone: null });
  service.route("PATCH", "/api/v1/account", () => {
    throw {
      status: 400,
      code: "bad_request",
      message: "That bar number is not valid.",
    };
  });
  fireEvent.change(field("Bar number"), { target: { value: "x" } });
  fireEvent.click(screen.getByRole("button", { name: "Save" }));
  await screen.findByText("That bar number is not valid.");
  expect(field("Bar number").value).toBe("x");
  expect(service.sent("PATCH", "/api/v1/account")).toEqual([
    { barNumber: "x" },
  ]);
});
