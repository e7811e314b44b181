import { fileURLToPath } from "node:url";
import type { Plugin, Rollup } from "vite";
import { defineConfig } from "vitest/config";

const at = (path: string) => fileURLToPath(new URL(path, import.meta.url));

// Each request for a script costs the page a few milliseconds before its first screen, so the
// first screen comes in three files: the page's first script, the code every window starts with
// (React, the query cache, and what the main window shares with another view), and the window's
// own view. Whatever else a window needs stays in the chunks Rollup makes for it.
const firstScript = at("app/main.tsx");
const render = at("app/render.tsx");
const mainViews = [
  at("windows/main/MainWindow.tsx"),
  at("windows/main/CasesList.tsx"),
];
const otherViews = [
  at("app/CaseWindow.ts"),
  at("app/ItemWindow.ts"),
  at("windows/settings/SettingsWindow.tsx"),
  at("windows/newcase/NewCaseWindow.tsx"),
];

function firstScreenChunks(): Rollup.GetManualChunk {
  let reach: Map<string, Set<string>> | null = null;
  return (id, { getModuleInfo }) => {
    // What each root imports statically, itself included.
    reach ??= new Map(
      [firstScript, render, ...mainViews, ...otherViews].map((root) => {
        const seen = new Set<string>();
        const todo = [root];
        for (let next = todo.pop(); next !== undefined; next = todo.pop()) {
          if (seen.has(next)) continue;
          seen.add(next);
          todo.push(...(getModuleInfo(next)?.importedIds ?? []));
        }
        return [root, seen];
      }),
    );
    const reached = (root: string) => reach?.get(root)?.has(id) ?? false;
    // Named, or Rollup would move what the common chunk also imports into it, and the first
    // script would wait for React.
    if (reached(firstScript) || id.includes("vite/preload-helper"))
      return "index";
    const views = [...mainViews, ...otherViews].filter(reached).length;
    if (reached(render) || (mainViews.some(reached) && views > 1))
      return "common";
    return null;
  };
}

// The page asks for the common chunk with its first script, not after that script has run.
const preloadCommon: Plugin = {
  name: "preload-common",
  transformIndexHtml: {
    order: "post",
    handler(_html, { bundle }) {
      const chunk = Object.values(bundle ?? {}).find(
        (c) => c.type === "chunk" && c.name === "common",
      );
      if (!chunk) return [];
      return [
        {
          tag: "link",
          attrs: {
            rel: "modulepreload",
            crossorigin: true,
            href: `/${chunk.fileName}`,
          },
          injectTo: "head",
        },
      ];
    },
  },
};

// pdf.js inflates a stream into one buffer that doubles as it grows, with no bound of its own: a
// stream of a megabyte can ask for gigabytes. Our build of its worker refuses past a cap, which
// pdf.js takes as a damaged stream (the page shows what came before it).
const INFLATE_CAP = 128 << 20;
const capInflate: Plugin = {
  name: "cap-pdf-inflate",
  transform(code, id) {
    if (!/pdfjs-dist\/build\/pdf\.worker\.mjs$/.test(id)) return null;
    const grow = "ensureBuffer(requested) {\n    const buffer = this.buffer;";
    if (!code.includes(grow))
      this.error(
        "pdf.js's worker no longer grows its buffers as the cap expects",
      );
    return code.replace(
      grow,
      `ensureBuffer(requested) {\n    if (requested > ${INFLATE_CAP}) throw new Error("A stream of this PDF is too large to read.");\n    const buffer = this.buffer;`,
    );
  },
};

// Asset URLs stay absolute ("/assets/…"): the page is served at ozt://localhost/index.html.
export default defineConfig({
  base: "/",
  plugins: [preloadCommon],
  esbuild: { jsx: "automatic" },
  worker: { format: "es", plugins: () => [capInflate] },
  build: {
    outDir: "dist",
    assetsDir: "assets",
    emptyOutDir: true,
    // The shell embeds whatever lands in dist; a source map would only grow the program.
    sourcemap: false,
    // Both browsers the page runs in preload modules themselves; the polyfill's check alone
    // cost the first script a few milliseconds.
    modulePreload: { polyfill: false },
    chunkSizeWarningLimit: 4096,
    rollupOptions: {
      output: { manualChunks: firstScreenChunks() },
      onwarn(warning, warn) {
        // React libraries mark modules "use client"; meaningless in a bundle, so not worth a line.
        if (warning.code === "MODULE_LEVEL_DIRECTIVE") return;
        warn(warning);
      },
    },
  },
  test: {
    environment: "jsdom",
    include: ["**/*.test.ts", "**/*.test.tsx"],
    exclude: ["node_modules/**", "dist/**"],
    setupFiles: ["./testSetup.ts"],
    // A ceiling, not a wait: on a busy two-core machine a fresh module import can take seconds.
    testTimeout: 20_000,
  },
});
