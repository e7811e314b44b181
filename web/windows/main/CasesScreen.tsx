import { useEffect, useState } from "react";
import {
  loadCasesList,
  loadedCasesList,
  type CasesListModule,
} from "./preload";

// Shows the list once its code is here, without suspending: React holds what replaces a shown
// Suspense fallback back until 300 ms after that fallback, a pause the list would wait out.
export function CasesScreen({ onSignOut }: { onSignOut(): void }) {
  const [loaded, setLoaded] = useState<
    { module: CasesListModule } | { failure: unknown } | null
  >(() => {
    const module = loadedCasesList();
    return module ? { module } : null;
  });
  useEffect(() => {
    if (loaded) return;
    let gone = false;
    loadCasesList().then(
      (module) => gone || setLoaded({ module }),
      (failure: unknown) => gone || setLoaded({ failure }),
    );
    return () => {
      gone = true;
    };
  }, [loaded]);
  if (!loaded) return <div className="drag" />;
  if ("failure" in loaded) throw loaded.failure; // as a failed lazy view would
  return <loaded.module.CasesList onSignOut={onSignOut} />;
}
