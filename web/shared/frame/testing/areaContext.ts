// An AreaContext for tests of area pages, item views and sheets: every action is a spy.
import { vi } from "vitest";
import type { AreaContext } from "../areas";

export function fakeAreaContext(
  overrides: Partial<AreaContext> = {},
): AreaContext {
  return {
    matterId: "sample-calder-freight",
    openArea: vi.fn(),
    openItem: vi.fn(),
    openWindow: vi.fn(),
    quickLook: vi.fn(),
    inspector: true,
    toggleInspector: vi.fn(),
    setStatus: vi.fn(),
    can: () => true,
    readOnly: false,
    askAi: vi.fn(),
    ...overrides,
  };
}
