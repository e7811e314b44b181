// The firms the user belongs to, and whether each may open cases.
import { queryOptions } from "@tanstack/react-query";
import { lazySchema } from "./lazySchema";
import { apiGet } from "./api";
import { FirmSchema, type Firm } from "./records";

const FirmsAnswerSchema = lazySchema((z) =>
  z.looseObject({ items: z.array(FirmSchema) }),
);

/** GET "/api/v1/firms": the answer's items. */
export async function listFirms(): Promise<Firm[]> {
  return (await apiGet("/api/v1/firms", FirmsAnswerSchema)).items;
}

/** The firms as the cases list and the new-case window query them; the only place of their key. */
export const firmsQuery = () =>
  queryOptions({ queryKey: ["firms"] as const, queryFn: listFirms });
