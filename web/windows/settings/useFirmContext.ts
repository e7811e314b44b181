// The case through which the settings panes reach the firm: the one the window was opened for,
// else the user's first open case.
import { useQuery } from "@tanstack/react-query";
import { matterQuery, mattersQuery } from "../../shared/contract/matter";
import type { Matter, MatterDetail } from "../../shared/contract/records";

export interface FirmContext {
  openCases: Matter[];
  /** The focus case's id, or null when the user has no open case. */
  id: string | null;
  matter: MatterDetail | undefined;
  /** True until the case has loaded, and for a firm that is suspended or not in good standing. */
  blocked: boolean;
  can: (capability: string) => boolean;
  loading: boolean;
}

/** The open cases (closed ones left out) and the focus case among them. */
export function useFocusCase(focusMatter: string | null) {
  const matters = useQuery(mattersQuery());
  const openCases = (matters.data ?? []).filter((m) => !m.closedAt);
  const id = focusMatter ?? openCases[0]?.id ?? null;
  const matter = useQuery({ ...matterQuery(id ?? ""), enabled: id !== null });
  return { matters, openCases, id, matter };
}

export function useFirmContext(focusMatter: string | null): FirmContext {
  const { matters, openCases, id, matter } = useFocusCase(focusMatter);
  const detail = matter.data;
  const blocked =
    !detail || detail.standing.firm !== "ok" || detail.standing.suspended;
  return {
    openCases,
    id,
    matter: detail,
    blocked,
    can: (capability) =>
      !blocked &&
      detail !== undefined &&
      detail.capabilities.includes(capability),
    loading: matters.isLoading || matter.isLoading,
  };
}
