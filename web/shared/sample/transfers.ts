// The sample case's stand-ins for the native upload: progress in steps, then the row changes
// the service would make. Time passes through page timers, so tests can drive it.
import type { UploadStage } from "../contract/intake";

// The sample loads with the page's first request on it; asked for at the start of a transfer,
// it is there long before the transfer ends.
function sampleUploads() {
  const uploads = import("./uploads");
  uploads.catch(() => undefined); // the transfer's own await reports a failed load
  return uploads;
}

type Report = (stage: UploadStage, sent: number, total: number) => void;

const pause = (ms: number) =>
  new Promise<void>((resolve) => setTimeout(resolve, ms));

/** A dropped file "sent" in 400,000-byte steps of 140 ms, then added as a row on the service. */
export async function simulateUpload(
  fileName: string,
  custodian: string,
  report: Report,
) {
  const uploads = sampleUploads();
  const total = 1_200_000 + Math.floor(Math.random() * 3_000_001);
  for (let sent = 0; sent < total; sent += 400_000) {
    report("sending", sent, total);
    await pause(140);
  }
  report("finishing", total, total);
  const { sampleUploaded } = await uploads;
  return sampleUploaded(fileName, custodian, total, new Date());
}

/** A firm-drive row's original "sent" in four steps of 120 ms, then kept on the service. */
export async function simulateOriginalUpload(
  evidenceId: string,
  report: Report,
) {
  const uploads = sampleUploads();
  const total = 1_000_000;
  for (const sent of [0, 250_000, 500_000, 750_000]) {
    report("sending", sent, total);
    await pause(120);
  }
  const { sampleOriginalUploaded } = await uploads;
  return sampleOriginalUploaded(evidenceId);
}
