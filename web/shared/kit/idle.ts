// Work that may wait until the page has drawn and is free: readying the reader, warming it.

/** Runs `work` once the page has drawn and is free (at most `timeout` ms later where the
 * platform tells idle time); answers how to cancel it. */
export function whenIdle(work: () => void, timeout: number): () => void {
  if (typeof requestIdleCallback === "function") {
    const handle = requestIdleCallback(work, { timeout });
    return () => cancelIdleCallback(handle);
  }
  let timer: ReturnType<typeof setTimeout> | undefined;
  // A hidden page (the spare) draws no frame to wait for, and would wait for one forever.
  if (document.visibilityState === "hidden") {
    timer = setTimeout(work, 50);
    return () => clearTimeout(timer);
  }
  const frame = requestAnimationFrame(() => {
    timer = setTimeout(work, 50);
  });
  return () => {
    cancelAnimationFrame(frame);
    clearTimeout(timer);
  };
}
