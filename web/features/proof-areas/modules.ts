// The proof and work areas as they join the registry.
import {
  placeholderItem,
  placeholderPage,
} from "../../shared/kit/placeholders";
import type { AreaModule } from "../../shared/frame/areas";
import { EvidenceArea, EvidenceView } from "./EvidenceArea";
import { TimeArea, TimeEntryView } from "./TimeArea";
import { TimelineArea } from "./TimelineArea";

export const evidenceModule: AreaModule = {
  evidence: { List: EvidenceArea, items: { evidence: EvidenceView } },
};

export const peopleModule: AreaModule = {
  witnesses: {
    List: placeholderPage("witnesses"),
    items: { witness: placeholderItem("witnesses", "Witness") },
  },
  people: {
    List: placeholderPage("people"),
    items: { person: placeholderItem("people", "Person") },
  },
  affidavits: {
    List: placeholderPage("affidavits"),
    items: { affidavit: placeholderItem("affidavits", "Affidavit") },
  },
};

export const chronologyModule: AreaModule = {
  timeline: { List: TimelineArea },
  transactions: {
    List: placeholderPage("transactions"),
    items: { transaction: placeholderItem("transactions", "Transaction") },
  },
  damages: {
    List: placeholderPage("damages"),
    items: { damage: placeholderItem("damages", "Damage") },
  },
  graph: { List: placeholderPage("graph") },
};

export const authorityModule: AreaModule = {
  authority: {
    List: placeholderPage("authority"),
    items: {
      authority: placeholderItem("authority", "Authority"),
      folder: placeholderItem("authority", "Authority folder"),
    },
  },
};

export const timeModule: AreaModule = {
  time: { List: TimeArea, items: { timeEntry: TimeEntryView } },
};
