// The case and discovery areas as they join the registry.
import type { AreaModule } from "../../shared/frame/areas";
import { CountsArea, CountView } from "./CountsArea";
import { OverviewArea } from "./OverviewArea";
import {
  placeholderItem,
  placeholderPage,
} from "../../shared/kit/placeholders";

export const overviewModule: AreaModule = { overview: { List: OverviewArea } };

export const claimsModule: AreaModule = {
  counts: { List: CountsArea, items: { count: CountView } },
  facts: {
    List: placeholderPage("facts"),
    items: { fact: placeholderItem("facts", "Fact") },
  },
  issues: {
    List: placeholderPage("issues"),
    items: { issue: placeholderItem("issues", "Issue") },
  },
  contradictions: {
    List: placeholderPage("contradictions"),
    items: {
      contradiction: placeholderItem("contradictions", "Contradiction"),
    },
  },
};

export const discoveryModule: AreaModule = {
  gaps: { List: placeholderPage("gaps") },
  requests: {
    List: placeholderPage("requests"),
    items: { request: placeholderItem("requests", "Request") },
  },
  disclosures: {
    List: placeholderPage("disclosures"),
    items: { disclosure: placeholderItem("disclosures", "Disclosure") },
  },
  productions: {
    List: placeholderPage("productions"),
    items: { production: placeholderItem("productions", "Production") },
  },
  pleadings: {
    List: placeholderPage("pleadings"),
    items: { pleading: placeholderItem("pleadings", "Pleading") },
  },
};

export const reviewModule: AreaModule = {
  review: { List: placeholderPage("review") },
};
