// What runs once when a window loads the page, in this order: theme, close guard, context menu,
// the view from the query string, rendered in strict mode inside the query cache's provider.
import { QueryClientProvider } from "@tanstack/react-query";
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { installCloseGuard } from "../composer/closeGuard";
import { queryClient } from "../contract/queryClient";
import { suppressContextMenu } from "./contextMenu";
import { CaseWindow, ItemWindow, MainWindow, NewCaseWindow, SettingsWindow } from "./placeholderViews";
import { queryParams } from "./platform";
import { initTheme } from "./prefs";
import { pickView, type ViewChoice } from "./views";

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
        <View choice={choice} />
      </QueryClientProvider>
    </StrictMode>,
  );
}
