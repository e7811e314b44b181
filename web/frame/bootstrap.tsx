// What runs once when a window loads the page, in this order: theme, close guard, context menu,
// the view from the query string, rendered in strict mode inside the query cache's provider.
import { QueryClientProvider } from "@tanstack/react-query";
import { lazy, StrictMode, Suspense } from "react";
import { createRoot } from "react-dom/client";
import { installCloseGuard } from "../composer/closeGuard";
import { queryClient } from "../contract/queryClient";
import { suppressContextMenu } from "./contextMenu";
import { queryParams } from "./platform";
import { initTheme } from "./prefs";
import { pickView, type ViewChoice } from "./views";

// Each window's code is its own chunk: a window downloads and parses only the view it shows.
const MainWindow = lazy(() => import("../main/MainWindow").then((m) => ({ default: m.MainWindow })));
const CaseWindow = lazy(() => import("../case/CaseWindow").then((m) => ({ default: m.CaseWindow })));
const ItemWindow = lazy(() => import("../item/ItemWindow").then((m) => ({ default: m.ItemWindow })));
const SettingsWindow = lazy(() =>
  import("../settings/SettingsWindow").then((m) => ({ default: m.SettingsWindow })),
);
const NewCaseWindow = lazy(() =>
  import("../newcase/NewCaseWindow").then((m) => ({ default: m.NewCaseWindow })),
);

function View({ choice }: { choice: ViewChoice }) {
  switch (choice.view) {
    case "case":
      return <CaseWindow matterId={choice.matter} />;
    case "item":
      return <ItemWindow matterId={choice.matter} kind={choice.kind} id={choice.id} />;
    case "prefs":
      return <SettingsWindow />;
    case "newcase":
      return <NewCaseWindow />;
    case "main":
      return <MainWindow />;
  }
}

export function bootstrap(root: HTMLElement): void {
  initTheme();
  installCloseGuard();
  suppressContextMenu(document);
  const choice = pickView(queryParams());
  createRoot(root).render(
    <StrictMode>
      <QueryClientProvider client={queryClient}>
        <Suspense fallback={null}>
          <View choice={choice} />
        </Suspense>
      </QueryClientProvider>
    </StrictMode>,
  );
}
