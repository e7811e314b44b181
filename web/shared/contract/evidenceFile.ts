// The file behind an evidence row kept on the service, as the page shows it. Live, the native side
// fetches it into the session directory once per page and the page reads it through the asset
// scheme; on the sample backend the sample's own bytes stand in, as a data address.
import type { QueryKey } from "@tanstack/react-query";
import { backendKind, matterPath, type BackendKind } from "./api";
import { invoke } from "./bridge";
import { notFoundError, toAppError } from "./errors";
import { loadSampleBackend } from "./sampleBackend";
import { loadSchemaLibrary } from "./schemaLibrary";

/** The shell's asset address of a local file the file-access scope admits. */
export const assetUrl = (absolutePath: string): string =>
  `asset://localhost/${encodeURIComponent(absolutePath)}`;

/** A file the page can read: its address and what it holds. */
export interface ShownFile {
  url: string;
  mimeType: string;
}

/** The cache keys of the documents shown under evidence rows. */
export const documentKeys = {
  /** A case-folder file, by the fingerprint the row records. */
  drive: (matterId: string, evidenceId: string, sha256: string): QueryKey => [
    "evidence-document",
    matterId,
    evidenceId,
    sha256,
  ],
  /** A service file fetched for the page. */
  service: (matterId: string, evidenceId: string): QueryKey => [
    "evidence-file",
    matterId,
    evidenceId,
  ],
  /** The text of a shown plain-text file. */
  text: (url: string) => ["document-text", url] as const,
  /** A case-folder document's extracted text, by the fingerprint the row records. */
  caseFolderText: (matterId: string, evidenceId: string, sha256: string) =>
    ["document-extracted-text", matterId, evidenceId, sha256] as const,
  /** The size an image file declares. */
  imageSize: (url: string) => ["document-image-size", url] as const,
};

/**
 * The first `limit` characters of a file's answer, read piece by piece: the rest of a large file is
 * never taken into the page.
 */
export async function readTextPrefix(
  answer: Response,
  limit: number,
): Promise<string> {
  if (!answer.body) return (await answer.text()).slice(0, limit);
  const reader = answer.body.getReader();
  const decoder = new TextDecoder();
  let text = "";
  try {
    while (text.length < limit) {
      const { done, value } = await reader.read();
      if (done) {
        text += decoder.decode();
        break;
      }
      text += decoder.decode(value, { stream: true });
    }
  } finally {
    await reader.cancel().catch(() => {});
  }
  return text.slice(0, limit);
}

/** The service's API path of an evidence row's file. */
export const evidenceFilePath = (matterId: string, evidenceId: string) =>
  matterPath(matterId, `/evidence/${encodeURIComponent(evidenceId)}/file`);

// The native side names a fetched file by the type the service answered with.
const typeOfExtension: Record<string, string> = {
  png: "image/png",
  jpg: "image/jpeg",
  gif: "image/gif",
  webp: "image/webp",
  pdf: "application/pdf",
  mp3: "audio/mpeg",
  m4a: "audio/mp4",
  wav: "audio/wav",
  mp4: "video/mp4",
  mov: "video/quicktime",
  txt: "text/plain",
};

function dataUrl(bytes: Uint8Array, mimeType: string): string {
  let text = "";
  for (let i = 0; i < bytes.length; i += 0x8000)
    text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return `data:${mimeType};base64,${btoa(text)}`;
}

/**
 * Fetches an evidence row's file from the service. Each call stores another copy in the session
 * directory: callers keep what they got for as long as the page shows it.
 */
export function fetchServiceFile(
  matterId: string,
  evidenceId: string,
): Promise<ShownFile> {
  return serviceFiles[backendKind()](matterId, evidenceId);
}

async function sampleServiceFile(
  _matterId: string,
  evidenceId: string,
): Promise<ShownFile> {
  const file = await (await loadSampleBackend()).file(evidenceId);
  if (!file) throw notFoundError();
  return { url: dataUrl(file.bytes, file.mimeType), mimeType: file.mimeType };
}

async function liveServiceFile(
  matterId: string,
  evidenceId: string,
): Promise<ShownFile> {
  let stored: string;
  try {
    const z = await loadSchemaLibrary();
    stored = z.string().parse(
      await invoke("api_fetch_file", {
        path: evidenceFilePath(matterId, evidenceId),
      }),
    );
  } catch (failure) {
    throw toAppError(failure);
  }
  const extension = stored.slice(stored.lastIndexOf(".") + 1);
  return {
    url: assetUrl(stored),
    mimeType: typeOfExtension[extension] ?? "application/octet-stream",
  };
}

const serviceFiles: Record<
  BackendKind,
  (matterId: string, evidenceId: string) => Promise<ShownFile>
> = { live: liveServiceFile, sample: sampleServiceFile };
