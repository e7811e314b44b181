import { fireEvent, screen, within } from "@testing-library/react";
import { expect, it } from "vitest";
import { Notices } from "../../shared/frame/Notices";
import { DevicesPane } from "./DevicesPane";
import { renderWithQueries } from "./testing/liveService";

it("signs out one device, then the last other one with the singular wording (sample)", async () => {
  renderWithQueries(
    <>
      <DevicesPane />
      <Notices />
    </>,
  );
  await screen.findByText("Courtroom laptop");
  const names = () =>
    [...document.querySelectorAll(".prefs-case .name")].map(
      (n) => n.textContent,
    );
  expect(names()).toEqual([
    "Avery’s workstation",
    "Avery’s MacBook Air",
    "Courtroom laptop",
  ]);
  expect(screen.getByText("This computer")).toBeTruthy();

  fireEvent.click(
    screen.getByRole("button", { name: "Sign Out All Other Devices" }),
  );
  expect(
    screen.getByRole("dialog", { name: "Sign out 2 other devices?" }),
  ).toBeTruthy();
  fireEvent.click(screen.getByRole("button", { name: "Cancel" }));

  const mac = screen
    .getByText("Avery’s MacBook Air")
    .closest(".prefs-case") as HTMLElement;
  fireEvent.click(within(mac).getByRole("button", { name: "Sign Out" }));
  const ask = screen.getByRole("dialog", {
    name: "Sign out Avery’s MacBook Air?",
  });
  fireEvent.click(within(ask).getByRole("button", { name: "Sign Out" }));
  expect(screen.queryByRole("dialog")).toBeNull();
  await screen.findByText("Signed out Avery’s MacBook Air");
  await screen.findByText(
    (_, el) => el?.textContent === "Signed-in devices 2",
    { selector: "h2" },
  );

  fireEvent.click(
    screen.getByRole("button", { name: "Sign Out All Other Devices" }),
  );
  const last = screen.getByRole("dialog", { name: "Sign out 1 other device?" });
  fireEvent.click(within(last).getByRole("button", { name: "Sign Out" }));
  await screen.findByText("Signed out other devices");
  await screen.findByText(
    (_, el) => el?.textContent === "Signed-in devices 1",
    { selector: "h2" },
  );
  expect(
    screen.queryByRole("button", { name: "Sign Out All Other Devices" }),
  ).toBeNull();
});
