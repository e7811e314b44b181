// The composer's way to the DOCX output: the chunk that holds it loads on the first export.
import type { ComposedDocument } from "../../shared/contract/document";
import { shellAdapterLoaders } from "../../shared/frame/shellAdapters";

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
export async function exportComposerDocx(
  doc: ComposedDocument,
): Promise<Uint8Array> {
  const { buildDocx } = await loadDocxOutput();
  return buildDocx(doc);
}

// Listed with the other chunks so that every build's asset table carries it, also while no
// screen of the build exports a document yet.
shellAdapterLoaders.set("docx", loadDocxOutput);
