// The composition root hands the request layer its sample backend: a chunk of its own, fetched
// with the first request on the sample.
import { setSampleLoader } from "../shared/contract/sampleBackend";

export function fillSampleSlot(): void {
  setSampleLoader(() =>
    import("../shared/sample/backend").then((m) => m.sampleBackend),
  );
}
