import { Upload } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import { listen } from "../contract/bridge";
import { lazySchema } from "../contract/lazySchema";
import { loadSchemaLibrary } from "../contract/schemaLibrary";
import { inShell } from "../frame/platform";

const DropSchema = lazySchema((z) =>
  z.looseObject({ paths: z.array(z.string()) }),
);

/** Whether files are being dragged over this window; dropped paths go to the latest handler. */
export function useFileDrop(
  onDrop: (paths: string[]) => void,
  enabled: boolean,
): boolean {
  const [dragging, setDragging] = useState(false);
  const latest = useRef(onDrop);
  latest.current = onDrop;

  useEffect(() => {
    if (!inShell || !enabled) return;
    let gone = false;
    const stops: (() => void)[] = [];
    const on = (event: string, handler: (payload: unknown) => void) =>
      void listen(event, handler).then((stop) =>
        gone ? stop() : stops.push(stop),
      );
    on("drag-enter", () => setDragging(true));
    on("drag-leave", () => setDragging(false));
    // The native side sends "drag-enter" again on each move, so there is no "over" to follow.
    // Drops are checked with zod: their listener goes in once zod is here.
    void loadSchemaLibrary().then(() => {
      if (gone) return;
      on("drop", (payload) => {
        setDragging(false);
        const drop = DropSchema.safeParse(payload);
        if (drop.success && drop.data.paths.length > 0)
          latest.current(drop.data.paths);
      });
    });
    return () => {
      gone = true;
      for (const stop of stops) stop();
      setDragging(false);
    };
  }, [enabled]);

  return dragging;
}

/** The full-window "Add to evidence" overlay; pointer events pass through it. */
export function DropOverlay() {
  return (
    <div className="drop-overlay" aria-hidden="true">
      <div className="box">
        <Upload />
        Add to evidence
      </div>
    </div>
  );
}
