// The composer's way to the DOCX output: the chunk that holds it loads on the first export.
import type { ComposedDocument } from "../composer/document";

let output: Promise<typeof import("./exportDocx")> | null = null;

function loadDocxOutput() {
  // A failed load is not kept, so the next export tries again.
  output ??= import("./exportDocx").catch((failure: unknown) => {
    output = null;
    throw failure;
  });
  return output;
}

/** The DOCX bytes of a composed document. */
export async function exportComposerDocx(doc: ComposedDocument): Promise<Uint8Array> {
  const { buildDocx } = await loadDocxOutput();
  return buildDocx(doc);
}
