// The browser's own context menu shows only where it helps: in text fields and in elements
// marked `selectable` (the same places where text can be selected).

const TEXT_INPUTS = new Set([
  "text",
  "search",
  "email",
  "url",
  "tel",
  "password",
  "number",
  "",
]);

/** True when a right-click on `target` may show the browser's menu. */
export function allowsNativeMenu(target: EventTarget | null): boolean {
  if (!(target instanceof Element)) return false;
  for (let el: Element | null = target; el; el = el.parentElement) {
    if (el instanceof HTMLTextAreaElement) return true;
    if (
      el instanceof HTMLInputElement &&
      TEXT_INPUTS.has(el.getAttribute("type")?.toLowerCase() ?? "")
    )
      return true;
    if (el.classList.contains("selectable")) return true;
  }
  return false;
}

/** Suppresses the browser's context menu everywhere else on the page. */
export function suppressContextMenu(doc: Document): () => void {
  const onContextMenu = (event: MouseEvent) => {
    if (!allowsNativeMenu(event.target)) event.preventDefault();
  };
  doc.addEventListener("contextmenu", onContextMenu);
  return () => doc.removeEventListener("contextmenu", onContextMenu);
}
