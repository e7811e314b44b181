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
