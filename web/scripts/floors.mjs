// Draws the web interface's house: rooms (folders), the floor each sits on, the imports between
// rooms, the ones that climb a floor or cross between sibling rooms, and the cycles among rooms.
// Usage: node scripts/floors.mjs [--tests] [--edges]   (run from web/)
import { readdirSync, readFileSync, statSync } from "node:fs";
import { dirname, join, relative, resolve } from "node:path";

const root = resolve(dirname(new URL(import.meta.url).pathname), "..");
const withTests = process.argv.includes("--tests");
const showEdges = process.argv.includes("--edges");

// Floors from the top: the composition root, windows, features and areas, the shared layer.
// The local service is a program of its own beside the page; it may use the shared layer.
function roomOf(file) {
  const parts = relative(root, file).split("/");
  if (parts.length === 1) return { room: "app", floor: 4 };
  const [top, second] = parts;
  if (top === "app") return { room: "app", floor: 4 };
  if (top === "service") return { room: "service", floor: 4 };
  if (top === "windows")
    return { room: `windows/${second}`, floor: 3, siblings: true };
  if (top === "features")
    return { room: `features/${second}`, floor: 2, siblings: true };
  if (top === "shared") return { room: `shared/${second}`, floor: 1 };
  return { room: top, floor: 1 };
}

function sources(dir, out = []) {
  for (const name of readdirSync(dir)) {
    if (["node_modules", "dist", "scripts", "public"].includes(name)) continue;
    const path = join(dir, name);
    if (statSync(path).isDirectory()) sources(path, out);
    else if (/\.(ts|tsx)$/.test(name) && !name.endsWith(".d.ts")) {
      const test = /\.test\.tsx?$/.test(name) || name === "testSetup.ts";
      if (withTests || !test) out.push(path);
    }
  }
  return out;
}

function resolveImport(from, spec) {
  const base = resolve(dirname(from), spec);
  for (const cand of [
    base,
    `${base}.ts`,
    `${base}.tsx`,
    join(base, "index.ts"),
    join(base, "index.tsx"),
  ]) {
    try {
      if (statSync(cand).isFile()) return cand;
    } catch {
      // not this candidate
    }
  }
  return null;
}

const files = sources(root);
const specifier =
  /(?:\bfrom\s*|\bimport\s*\(\s*|\bimport\s+|vi\.mock\(\s*)"(\.{1,2}\/[^"]*)"/g;
const edges = new Map(); // "a -> b" -> count
const rooms = new Map(); // room -> floor
const lines = new Map(); // file -> lines
const fileNext = new Map(); // file -> files it imports (static, dynamic and type-only alike)
for (const file of files) {
  const text = readFileSync(file, "utf8");
  lines.set(file, text.split("\n").length);
  const from = roomOf(file);
  rooms.set(from.room, from.floor);
  for (const m of text.matchAll(specifier)) {
    const target = resolveImport(file, m[1]);
    if (!target || !target.startsWith(root)) continue;
    if (!fileNext.has(file)) fileNext.set(file, []);
    fileNext.get(file).push(target);
    const to = roomOf(target);
    if (to.room === from.room) continue;
    const key = `${from.room} -> ${to.room}`;
    edges.set(key, (edges.get(key) ?? 0) + 1);
  }
}

const floorOf = (room) =>
  rooms.get(room) ?? roomOf(join(root, room, "x.ts")).floor;
const sibling = (room) =>
  room.startsWith("windows/") || room.startsWith("features/");
let climbing = 0;
let crossing = 0;
const bad = [];
for (const [key, count] of edges) {
  const [a, b] = key.split(" -> ");
  if (floorOf(b) > floorOf(a)) {
    climbing += count;
    bad.push(`climbs  ${key} (${count})`);
  } else if (floorOf(b) === floorOf(a) && sibling(a) && sibling(b)) {
    crossing += count;
    bad.push(`crosses ${key} (${count})`);
  }
}

// Cycles among rooms: strongly connected components of more than one room, and mutual pairs.
const next = new Map();
for (const key of edges.keys()) {
  const [a, b] = key.split(" -> ");
  if (!next.has(a)) next.set(a, []);
  next.get(a).push(b);
}
// Strongly connected components of more than one node (Tarjan).
function cycles(nodes, next) {
  let index = 0;
  const stack = [];
  const info = new Map();
  const components = [];
  function connect(v) {
    info.set(v, { index, low: index, onStack: true });
    index++;
    stack.push(v);
    for (const w of next.get(v) ?? []) {
      if (!info.has(w)) {
        connect(w);
        info.get(v).low = Math.min(info.get(v).low, info.get(w).low);
      } else if (info.get(w).onStack) {
        info.get(v).low = Math.min(info.get(v).low, info.get(w).index);
      }
    }
    if (info.get(v).low === info.get(v).index) {
      const component = [];
      let w;
      do {
        w = stack.pop();
        info.get(w).onStack = false;
        component.push(w);
      } while (w !== v);
      if (component.length > 1) components.push(component.sort());
    }
  }
  for (const v of nodes) if (!info.has(v)) connect(v);
  return components;
}
const components = cycles(rooms.keys(), next);
const fileComponents = cycles(files, fileNext).map((c) =>
  c.map((file) => relative(root, file)),
);
const pairs = [...edges.keys()]
  .map((key) => key.split(" -> "))
  .filter(([a, b]) => a < b && edges.has(`${b} -> ${a}`))
  .map(([a, b]) => `${a} <-> ${b}`);

const total = [...lines.values()].reduce((sum, n) => sum + n, 0);
const largest = [...lines.entries()].sort((x, y) => y[1] - x[1]).slice(0, 8);
console.log(
  `files ${files.length}${withTests ? " (with tests)" : " (without tests)"}, lines ${total}`,
);
console.log(`rooms ${rooms.size}, floors ${new Set(rooms.values()).size}`);
console.log(
  `room-to-room edges ${edges.size} (${[...edges.values()].reduce((s, n) => s + n, 0)} imports)`,
);
console.log(
  `imports climbing a floor ${climbing}, crossing between siblings ${crossing}`,
);
console.log(
  `cycles ${components.length}${components.map((c) => `\n  ${c.join(", ")}`).join("")}`,
);
console.log(
  `file cycles ${fileComponents.length}${fileComponents.map((c) => `\n  ${c.join(", ")}`).join("")}`,
);
console.log(
  `mutual pairs ${pairs.length}${pairs.map((p) => `\n  ${p}`).join("")}`,
);
if (bad.length) console.log(bad.map((b) => `  ${b}`).join("\n"));
console.log("largest files");
for (const [file, n] of largest) console.log(`  ${n} ${relative(root, file)}`);
if (showEdges)
  for (const [key, count] of [...edges].sort())
    console.log(`  ${key} (${count})`);
