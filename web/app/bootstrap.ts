// What runs once when a window loads the page, in this order: theme, the view from the query
// string, close guard, context menu, then the view, rendered in strict mode inside the query
// cache's provider.
// This module is the page's first script and holds no React: React comes in the common chunk,
// which the page asks for beside this script, and the view's chunk as soon as the view is known.
import { installCloseGuard } from "../shared/frame/closeGuard";
import { suppressContextMenu } from "../shared/frame/contextMenu";
import { queryParams } from "../shared/frame/platform";
import { initTheme } from "../shared/frame/prefs";
import { afterRestoreAsked } from "../windows/main/earlyLaunch";
import { waitToBeTaken } from "./spare";
import { pickView, preloadView, type PageChoice } from "./views";

export function bootstrap(root: HTMLElement): Promise<void> {
  initTheme();
  const choice = pickView(queryParams());
  // The spare goes on as the window it is taken for, from the address it is then given.
  if (choice.view === "spare")
    return waitToBeTaken().then(() => show(root, pickView(queryParams())));
  return show(root, choice);
}

function show(root: HTMLElement, choice: PageChoice): Promise<void> {
  if (choice.view === "spare") return Promise.resolve(); // labelled by now: never
  installCloseGuard({ closeOnSignOut: choice.view !== "main" });
  suppressContextMenu(document);
  preloadView(choice);
  return afterRestoreAsked()
    .then(() => import("./render"))
    .then(({ renderView }) => renderView(root, choice));
}
