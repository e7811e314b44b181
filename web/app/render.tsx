// The React half of the bootstrap: the chosen view, in strict mode inside the query cache's
// provider. The view never changes afterwards.
import { QueryClientProvider } from "@tanstack/react-query";
import { StrictMode, Suspense, type ReactElement } from "react";
import { flushSync } from "react-dom";
import { createRoot } from "react-dom/client";
import { queryClient } from "../shared/contract/queryClient";
import { earlyLaunchSettled } from "../windows/main/earlyLaunch";
import { fillSampleSlot } from "./sampleSlot";
import { viewChunks, type ViewChoice } from "./views";

// How long the main window's first screen waits for the launch before showing it as checking.
const FIRST_SCREEN_WAIT_MS = 250;

// Each window's view is its own chunk: a window downloads and parses only the view it shows,
// beside the common chunk every window starts with.
async function loadView(choice: ViewChoice): Promise<ReactElement> {
  switch (choice.view) {
    case "case": {
      const { CaseWindow } = await viewChunks.case();
      return <CaseWindow matterId={choice.matter} />;
    }
    case "item": {
      const { ItemWindow } = await viewChunks.item();
      return (
        <ItemWindow
          matterId={choice.matter}
          kind={choice.kind}
          id={choice.id}
        />
      );
    }
    case "prefs": {
      const { SettingsWindow } = await viewChunks.prefs();
      return <SettingsWindow />;
    }
    case "newcase": {
      const { NewCaseWindow } = await viewChunks.newcase();
      return <NewCaseWindow />;
    }
    case "main": {
      const { MainWindow } = await viewChunks.main();
      // Drawing a frame costs the window tens of milliseconds: rather than an empty checking
      // screen first, the screen the launch lands on, unless the server is slow to say.
      await earlyLaunchSettled(FIRST_SCREEN_WAIT_MS);
      return <MainWindow />;
    }
  }
}

export async function renderView(
  root: HTMLElement,
  choice: ViewChoice,
): Promise<void> {
  // Before any view can ask the service: views render below, and nothing asks before them.
  fillSampleSlot();
  // Rendered once the view's code is here rather than suspending on it: React holds what
  // replaces a shown fallback back until 300 ms after that fallback, which the first screen
  // would wait out for nothing.
  const view = await loadView(choice);
  const tree = (
    <StrictMode>
      <QueryClientProvider client={queryClient}>
        <Suspense fallback={null}>{view}</Suspense>
      </QueryClientProvider>
    </StrictMode>
  );
  const shown = createRoot(root);
  // An item window is there for its item: drawn at once, its effects ask for the item before
  // the new window's first frame (about a tenth of a second) rather than after it.
  if (choice.view === "item") flushSync(() => shown.render(tree));
  else shown.render(tree);
}
