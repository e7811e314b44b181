// Builds the React floor page (index.html and page.tsx beside this file) into bench/out/react-floor
// with the web interface's own Vite and React, as the page itself is built; answers the folder.
import { createRequire } from "node:module";
import { fileURLToPath } from "node:url";

const require = createRequire(new URL("../../web/package.json", import.meta.url));
const modules = fileURLToPath(new URL("../../web/node_modules/", import.meta.url));

export async function buildReactFloor() {
  const { build } = await import(require.resolve("vite"));
  const out = fileURLToPath(new URL("../out/react-floor", import.meta.url));
  await build({
    configFile: false,
    root: fileURLToPath(new URL(".", import.meta.url)),
    base: "/",
    logLevel: "error",
    esbuild: { jsx: "automatic" },
    resolve: { alias: { react: `${modules}react`, "react-dom": `${modules}react-dom` } },
    build: { outDir: out, emptyOutDir: true, assetsDir: "assets" },
  });
  return out;
}
