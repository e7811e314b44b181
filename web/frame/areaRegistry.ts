// The area modules in registry order. An area module lives in its own folder and joins here with
// its import and its place in the list; an area or item kind nobody registers shows a placeholder.
import { installAreaRegistry, type AreaRegistry } from "./areas";

/**
 * Order: overview, evidence, counts/facts/issues/contradictions, witnesses/people/affidavits,
 * timeline/transactions/damages/graph, gaps/requests/disclosures/productions/pleadings, authority,
 * review, time, composer, reports.
 */
export const areaRegistry: AreaRegistry = [];

installAreaRegistry(areaRegistry);
