// The area modules in registry order. An area module lives in its own folder and joins here with
// its import and its place in the list; an area or item kind nobody registers shows a placeholder.
import {
  claimsModule,
  discoveryModule,
  overviewModule,
  reviewModule,
} from "../features/case-areas/modules";
import { composerModule } from "../features/composer/module";
import {
  authorityModule,
  chronologyModule,
  evidenceModule,
  peopleModule,
  timeModule,
} from "../features/proof-areas/modules";
import { reportsModule } from "../features/reports/module";
import { installAreaRegistry, type AreaRegistry } from "../shared/frame/areas";

/**
 * Order: overview, evidence, counts/facts/issues/contradictions, witnesses/people/affidavits,
 * timeline/transactions/damages/graph, gaps/requests/disclosures/productions/pleadings, authority,
 * review, time, composer, reports.
 */
export const areaRegistry: AreaRegistry = [
  overviewModule,
  evidenceModule,
  claimsModule,
  peopleModule,
  chronologyModule,
  discoveryModule,
  authorityModule,
  reviewModule,
  timeModule,
  composerModule,
  reportsModule,
];

installAreaRegistry(areaRegistry);
