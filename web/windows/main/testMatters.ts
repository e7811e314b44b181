// A case record for the main window's tests; each test names only what it is about.
import type { Matter } from "../../shared/contract/records";

export const harrow = { id: "f1", name: "Harrow & Vance LLP" };

export const matter = (
  id: string,
  name: string,
  more: Partial<Matter> = {},
): Matter => ({
  id,
  name,
  caption: `${name}, caption`,
  court: null,
  caseNumber: null,
  role: "ATTORNEY",
  closedAt: null,
  firm: harrow,
  ...more,
});
