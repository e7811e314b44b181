// Resumable uploads: the service keeps the bytes it holds of each unfinished upload, so a
// client that starts the same file again continues from there.
import { createHash, randomBytes } from "node:crypto";

export interface Upload {
  id: string;
  matterId: string;
  filename: string;
  size: number;
  sha256: string;
  mimeType: string;
  chunks: Buffer[];
  received: number;
}

export const MAX_UPLOAD_BYTES = 104_857_600;

export class Uploads {
  readonly #open = new Map<string, Upload>();

  /** The unfinished upload of the same file to the same case, or a new one. */
  start(
    matterId: string,
    file: { filename: string; size: number; sha256: string; mimeType: string },
  ): Upload {
    for (const upload of this.#open.values())
      if (
        upload.matterId === matterId &&
        upload.sha256 === file.sha256 &&
        upload.size === file.size
      )
        return upload;
    const upload: Upload = {
      id: `up_${randomBytes(9).toString("base64url")}`,
      matterId,
      ...file,
      chunks: [],
      received: 0,
    };
    this.#open.set(upload.id, upload);
    return upload;
  }

  find(matterId: string, id: string): Upload | undefined {
    const upload = this.#open.get(id);
    return upload && upload.matterId === matterId ? upload : undefined;
  }

  /** Appends a chunk sent at `offset`; false when the offset is not what the service holds. */
  append(upload: Upload, offset: number, chunk: Buffer): boolean {
    if (offset !== upload.received) return false;
    upload.chunks.push(chunk);
    upload.received += chunk.length;
    return true;
  }

  /** The whole file once every byte arrived and its SHA-256 is the announced one; else null. */
  finish(upload: Upload): Buffer | null {
    if (upload.received !== upload.size) return null;
    const whole = Buffer.concat(upload.chunks);
    if (createHash("sha256").update(whole).digest("hex") !== upload.sha256)
      return null;
    this.#open.delete(upload.id);
    return whole;
  }

  /** Drops an upload whose bytes cannot make the announced file. */
  discard(upload: Upload): void {
    this.#open.delete(upload.id);
  }
}
