import { defineConfig } from "vitest/config";

// Asset URLs stay absolute ("/assets/…"): the page is served at ozt://localhost/index.html.
export default defineConfig({
  base: "/",
  esbuild: { jsx: "automatic" },
  build: {
    outDir: "dist",
    assetsDir: "assets",
    emptyOutDir: true,
    // The shell embeds whatever lands in dist; a source map would only grow the program.
    sourcemap: false,
    chunkSizeWarningLimit: 4096,
    rollupOptions: {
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
