// A PDF's first read, apart from pdf.js: it starts as soon as the file's address is known, beside
// the reader's own chunk, rather than after that chunk has loaded.

/** The size of the ranges pdf.js asks for. */
export const CHUNK = 1 << 16;
// The first read: most documents whole, and a large one's start (its first page, often).
const FIRST_READ = 1 << 20;

export interface FirstRead {
  head: Uint8Array;
  /** The whole file's length when `head` is only its start; null when `head` is all of it. */
  length: number | null;
}

export async function readRange(url: string, first: number, end: number) {
  const answer = await fetch(url, {
    headers: { Range: `bytes=${first}-${end - 1}` },
  });
  if (!answer.ok) throw new Error(`The file answered ${answer.status}.`);
  return answer;
}

function bytesOf(dataUrl: string): Uint8Array {
  const text = atob(dataUrl.slice(dataUrl.indexOf(",") + 1));
  return Uint8Array.from(text, (c) => c.charCodeAt(0));
}

/** Reads the start of the file at `url` (a data address whole), telling its length. */
export async function firstRead(url: string): Promise<FirstRead> {
  if (url.startsWith("data:")) return { head: bytesOf(url), length: null };
  const answer = await readRange(url, 0, FIRST_READ);
  const head = new Uint8Array(await answer.arrayBuffer());
  const total = /\/(\d+)$/.exec(answer.headers.get("Content-Range") ?? "");
  const length = total ? Number(total[1]) : 0;
  if (answer.status !== 206 || length <= head.length)
    return { head, length: null };
  return { head, length };
}

// One read started ahead: the window starts it once the file is found, while the reader's chunk
// is still loading, and the reader that opens the file takes it. One at most, so an unopened
// read holds no more than its first range.
let ahead: { url: string; read: Promise<FirstRead> } | null = null;

/** Starts the first read of the PDF at `url` for the reader that opens it next. */
export function readAhead(url: string): void {
  if (ahead?.url === url) return;
  const read = firstRead(url);
  read.catch(() => {});
  ahead = { url, read };
}

/** The first read of `url`: the one started ahead, else a new one. */
export function takeFirstRead(url: string): Promise<FirstRead> {
  if (ahead?.url !== url) return firstRead(url);
  const { read } = ahead;
  ahead = null;
  return read;
}
