// Uploads with offsets, multipart posts, file downloads and streamed answers, answered from the
// sample case.
import { setTimeout as sleep } from "node:timers/promises";
import {
  appendSampleRow,
  findSampleRow,
  sampleBuilders,
  sampleMatter,
  sampleRowBySha,
  sampleState,
} from "../shared/sample";
import {
  newSampleRow,
  SAMPLE_CASE_ID,
  titleOfFile,
} from "../shared/sample/case";
import { sampleComplaint } from "../shared/sample/complaint";
import { sampleFileOf } from "../shared/sample/documents";
import { sampleReviewResult } from "../features/readin/sampleReview";
import {
  AnswerError,
  badRequest,
  bytes,
  events,
  failure,
  json,
  notFound,
  type Answer,
  type ServiceRequest,
} from "./answers";
import type { ServiceState } from "./state";
import { MAX_UPLOAD_BYTES } from "./uploads";

function knownMatter(id: string): void {
  if (!sampleMatter(id)) throw notFound();
}

/** Evidence lives in the sample case only: the sample keeps no rows for the other cases. */
function evidenceMatter(id: string): void {
  knownMatter(id);
  if (id !== SAMPLE_CASE_ID)
    throw new AnswerError(
      failure(
        403,
        "forbidden",
        "This local service keeps evidence only for the Calder Freight case.",
      ),
    );
}

const isRecord = (v: unknown): v is Record<string, unknown> =>
  typeof v === "object" && v !== null && !Array.isArray(v);

/** POST …/uploads: starts an upload, or answers the one already under way, or the duplicate. */
export function startUpload(
  request: ServiceRequest,
  state: ServiceState,
): Answer {
  const matterId = request.params.matter!;
  evidenceMatter(matterId);
  const body = request.json();
  if (!isRecord(body))
    throw badRequest("The upload needs filename, size, sha256 and mimeType.");
  const { filename, size, sha256, mimeType } = body;
  if (
    typeof filename !== "string" ||
    typeof mimeType !== "string" ||
    typeof sha256 !== "string" ||
    !/^[0-9a-f]{64}$/.test(sha256) ||
    typeof size !== "number" ||
    !Number.isSafeInteger(size) ||
    size < 0
  )
    throw badRequest("The upload needs filename, size, sha256 and mimeType.");
  if (size > MAX_UPLOAD_BYTES)
    return failure(413, "too_large", "Files over 100 MB can't be added.");
  const duplicate =
    sampleRowBySha(sha256) ??
    [...state.files]
      .map(([id, f]) => (f.sha256 === sha256 ? findSampleRow(id) : undefined))
      .find(Boolean);
  if (duplicate)
    return failure(
      409,
      "duplicate",
      `That file is already evidence ${duplicate.code}.`,
      {
        duplicateOf: { id: duplicate.id, code: duplicate.code },
      },
    );
  const upload = state.uploads.start(matterId, {
    filename,
    size,
    sha256,
    mimeType,
  });
  return json({ uploadId: upload.id, received: upload.received });
}

function openUpload(request: ServiceRequest, state: ServiceState) {
  const upload = state.uploads.find(
    request.params.matter!,
    request.params.upload!,
  );
  if (!upload) throw notFound();
  return upload;
}

/** PUT …/uploads/:upload?offset=N: one chunk, accepted only at the offset the service holds. */
export function putChunk(request: ServiceRequest, state: ServiceState): Answer {
  const upload = openUpload(request, state);
  const offsetText = request.query.get("offset") ?? "";
  if (!/^\d+$/.test(offsetText))
    throw badRequest("The chunk needs its offset.");
  const offset = Number(offsetText);
  if (offset + request.body.length > upload.size)
    throw badRequest("The chunk runs past the end of the file.");
  if (!state.uploads.append(upload, offset, request.body))
    return failure(409, "conflict", "The upload is at another offset.", {
      current: { received: upload.received },
    });
  return json({ received: upload.received });
}

/** GET …/uploads/:upload: how many bytes the service holds. */
export function uploadStatus(
  request: ServiceRequest,
  state: ServiceState,
): Answer {
  const upload = openUpload(request, state);
  return json({ received: upload.received, size: upload.size });
}

/** POST …/uploads/:upload/complete: checks the whole file and adds it to the case's evidence. */
export function completeUpload(
  request: ServiceRequest,
  state: ServiceState,
): Answer {
  const upload = openUpload(request, state);
  const fields = request.body.length === 0 ? null : request.json();
  if (upload.received !== upload.size)
    return failure(409, "conflict", "The upload is not complete.", {
      current: { received: upload.received },
    });
  const whole = state.uploads.finish(upload);
  if (!whole) {
    state.uploads.discard(upload);
    return failure(
      422,
      "bad_hash",
      "The file that arrived is not the file that was announced. Upload it again.",
    );
  }
  const custodian =
    isRecord(fields) && typeof fields.custodian === "string"
      ? fields.custodian.trim() || null
      : null;
  const row = newSampleRow(
    sampleState().case.evidence,
    {
      title: titleOfFile(upload.filename),
      custodian,
      evidenceType: "OTHER",
      mimeType: upload.mimeType,
      byteSize: upload.size,
      location: "ZARDEN",
      path: null,
      sha256: upload.sha256,
    },
    new Date(),
  );
  appendSampleRow(row);
  state.files.set(row.id, {
    filename: upload.filename,
    mimeType: upload.mimeType,
    bytes: whole,
    sha256: upload.sha256,
  });
  return json({ id: row.id, code: row.code, duplicateOf: null });
}

/** POST /api/v1/firms/:firm/caption (multipart "file"): the reading of the sample complaint. */
export async function readCaption(request: ServiceRequest): Promise<Answer> {
  if (!sampleBuilders.firms().some((f) => f.id === request.params.firm))
    throw notFound();
  const type = String(request.headers["content-type"] ?? "");
  if (!type.startsWith("multipart/form-data"))
    throw badRequest("Send the pleading as multipart form data.");
  let form: FormData;
  try {
    form = await new Request("http://local/", {
      method: "POST",
      headers: { "content-type": type },
      body: new Uint8Array(request.body),
    }).formData();
  } catch {
    throw badRequest("The form data could not be read.");
  }
  const file = form.get("file");
  if (!(file instanceof Blob) || file.size === 0)
    throw badRequest("The form has no file named “file”.");
  const { fields, title, paragraphs, counts } = sampleComplaint;
  return json({
    fields,
    kind: "COMPLAINT",
    title,
    scanned: false,
    paragraphs,
    counts,
  });
}

/** GET …/evidence/:evidence/file: the file received for the row, or a note standing in for it. */
export function downloadEvidence(
  request: ServiceRequest,
  state: ServiceState,
): Answer {
  evidenceMatter(request.params.matter!);
  const row = findSampleRow(request.params.evidence!);
  if (!row) throw notFound();
  const stored = state.files.get(row.id);
  const disposition = (name: string) => ({
    "content-disposition": `attachment; filename*=UTF-8''${encodeURIComponent(name)}`,
  });
  if (stored)
    return bytes(stored.bytes, stored.mimeType, disposition(stored.filename));
  const made = sampleFileOf(row);
  if (made)
    return bytes(
      Buffer.from(made.bytes),
      made.mimeType,
      disposition(made.filename),
    );
  const note = `${row.code} · ${row.title}\n\nThe local service holds no file for this sample row.\n`;
  return bytes(
    Buffer.from(note, "utf8"),
    "text/plain; charset=utf-8",
    disposition(`${row.code}.txt`),
  );
}

/** POST …/evidence/:evidence/read: the recorded reading of the sample complaint, as events. */
export function streamReading(
  request: ServiceRequest,
  state: ServiceState,
): Answer {
  evidenceMatter(request.params.matter!);
  if (!findSampleRow(request.params.evidence!)) throw notFound();
  const pace = state.options.pace;
  // A review reading ends with what may be picked, under an ingestion to apply the picks to.
  const review =
    request.query.get("mode") === "review"
      ? sampleReviewResult(`ing-${request.params.evidence!}`)
      : null;
  async function* play() {
    let last = 0;
    for (const recorded of sampleComplaint.events) {
      const pause = (recorded.at - last) * pace;
      last = recorded.at;
      if (pause > 0) await sleep(pause);
      yield {
        event: recorded.event,
        data: review && recorded.event === "done" ? review : recorded.data,
      };
    }
  }
  return events(play());
}
