import { useEffect, useState } from "react";

// The cases list (with the records and the sample case it reads) is a chunk of its own: the
// sign-in and update screens need none of it.
type CasesListModule = typeof import("./CasesList");
let casesListModule: CasesListModule | null = null;
export const loadCasesList = () =>
  import("./CasesList").then((m) => (casesListModule = m));

// Shows the list once its code is here, without suspending: React holds what replaces a shown
// Suspense fallback back until 300 ms after that fallback, a pause the list would wait out.
export function CasesScreen({ onSignOut }: { onSignOut(): void }) {
  const [loaded, setLoaded] = useState<
    { module: CasesListModule } | { failure: unknown } | null
  >(() => (casesListModule ? { module: casesListModule } : null));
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
