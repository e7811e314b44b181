// A component whose code loads the first time it is shown, in a boundary of its own: until the
// code is here nothing shows in its place, and nothing around it waits.
import { lazy, Suspense, type ComponentType } from "react";

export function later<P extends object>(
  load: () => Promise<ComponentType<P>>,
): ComponentType<P> {
  const Lazy = lazy(() => load().then((component) => ({ default: component })));
  return function Later(props: P) {
    return (
      <Suspense fallback={null}>
        <Lazy {...props} />
      </Suspense>
    );
  };
}
