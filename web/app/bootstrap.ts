// What runs once when a window loads the page, in this order: theme, close guard, context menu,
// the view from the query string, rendered in strict mode inside the query cache's provider.
// This module is the page's first script and holds no React: the view's chunk and React's
// download side by side as soon as the view is known, rather than one after the other.
import { installCloseGuard } from "../shared/frame/closeGuard";
import { suppressContextMenu } from "../shared/frame/contextMenu";
import { queryParams } from "../shared/frame/platform";
import { initTheme } from "../shared/frame/prefs";
import { pickView, preloadView } from "./views";

export function bootstrap(root: HTMLElement): Promise<void> {
  initTheme();
  installCloseGuard();
  suppressContextMenu(document);
  const choice = pickView(queryParams());
  preloadView(choice);
  return import("./render").then(({ renderView }) => renderView(root, choice));
}
