// The sample backend as the request layer's slot takes it: the answers by route, and the files
// of the rows the sample keeps on the service. Importing this module hands it over at once.
import {
  provideSampleBackend,
  type SampleBackend,
} from "../contract/sampleBackend";
import { findSampleRow } from "./index";
import { answerSample } from "./routes";

export const sampleBackend: SampleBackend = {
  answer: answerSample,
  async file(evidenceId) {
    // Only the sample case needs these bytes: they load when first asked for.
    const { sampleFileOf } = await import("./documents");
    const row = findSampleRow(evidenceId);
    return (row && sampleFileOf(row)) || null;
  },
};

provideSampleBackend(sampleBackend);
