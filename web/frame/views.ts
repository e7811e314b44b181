// Which window this page is, read from the query string once at load.

export type ViewChoice =
  | { view: "case"; matter: string }
  | { view: "item"; matter: string; kind: string; id: string }
  | { view: "prefs" }
  | { view: "newcase" }
  | { view: "main" };

/** First match wins; an incomplete case or item query shows the main window. */
export function pickView(params: URLSearchParams): ViewChoice {
  const view = params.get("view");
  const matter = params.get("matter");
  if (view === "case" && matter !== null) return { view, matter };
  if (view === "item" && matter !== null) {
    const kind = params.get("kind");
    const id = params.get("id");
    if (kind !== null && id !== null) return { view, matter, kind, id };
  }
  if (view === "prefs") return { view };
  if (view === "newcase") return { view };
  return { view: "main" };
}
