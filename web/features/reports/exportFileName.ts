// A case export writes each part under a name the service gave it. Whatever that name holds, it
// becomes one plain file name directly inside the chosen folder.

const MAX_NAME_BYTES = 255;

const utf8Length = (text: string) => new TextEncoder().encode(text).length;

/**
 * `name` with `suffix` put before its extension, cut to at most 255 UTF-8 bytes: the stem loses
 * whole characters from its end, the suffix and a short extension stay.
 */
function fitName(name: string, suffix = ""): string {
  const dot = name.lastIndexOf(".");
  const ext = dot > 0 && name.length - dot <= 16 ? name.slice(dot) : "";
  const chars = Array.from(ext ? name.slice(0, dot) : name);
  const build = () => chars.join("").trimEnd() + suffix + ext;
  while (chars.length > 0 && utf8Length(build()) > MAX_NAME_BYTES) chars.pop();
  return build();
}

/**
 * One plain file name from a part's name: separators and colons become "-", control characters
 * go, and leading dots, dashes and blanks (a "..", a hidden file, an option-like name) and trailing dots and blanks are
 * dropped. A name with nothing left becomes `fallback`.
 */
export function plainFileName(name: string, fallback: string): string {
  const cleaned = name
    .replace(/[/\\:]/g, "-")
    // eslint-disable-next-line no-control-regex -- control characters are what this strips
    .replace(/[\u0000-\u001f\u007f-\u009f]/g, "")
    .replace(/^[\s.-]+/, "")
    .replace(/[\s.]+$/, "");
  return fitName(cleaned === "" ? fallback : cleaned);
}

/**
 * The file name of every part, in order: plain names, and no two alike (compared without case,
 * as the Mac's disks do), so one part never overwrites another.
 */
export function exportFileNames(names: readonly string[]): string[] {
  const taken = new Set<string>();
  return names.map((name, i) => {
    const base = plainFileName(name, `Part ${i + 1}`);
    let candidate = base;
    for (let n = 2; taken.has(candidate.toLowerCase()); n++)
      candidate = fitName(base, ` (${n})`);
    taken.add(candidate.toLowerCase());
    return candidate;
  });
}
