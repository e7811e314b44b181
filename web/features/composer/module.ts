// The composer as it joins the registry. Composed documents are not read here yet.
import {
  placeholderItem,
  placeholderPage,
} from "../../shared/kit/placeholders";
import type { AreaModule } from "../../shared/frame/areas";

export const composerModule: AreaModule = {
  composer: {
    List: placeholderPage("composer"),
    items: { document: placeholderItem("composer", "Document") },
  },
};
