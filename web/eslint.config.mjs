// The web interface's lint: TypeScript's recommended rules, the React hooks rules and the floors.
// An import only goes down a floor (app, windows, features, shared), never between two windows
// or two features, and inside shared only from kit to frame to contract.
import js from "@eslint/js";
import importPlugin from "eslint-plugin-import";
import reactHooks from "eslint-plugin-react-hooks";
import { readdirSync } from "node:fs";
import globals from "globals";
import tseslint from "typescript-eslint";

const rooms = (floor) =>
  readdirSync(new URL(`./${floor}/`, import.meta.url), { withFileTypes: true })
    .filter((entry) => entry.isDirectory())
    .map((entry) => entry.name);

// Each zone: files under `target` may not import from `from` (but for `except`, relative to it).
const below = (target, from, message) => ({ target, from, message });
const siblings = (floor) =>
  rooms(floor).map((room) => ({
    target: `./${floor}/${room}`,
    from: `./${floor}`,
    except: [`./${room}`],
    message: `${floor}/${room} may not import another of ${floor}/: move what both need down a floor.`,
  }));

const floors = [
  below(
    "./shared",
    ["./app", "./windows", "./features"],
    "shared/ is the bottom floor.",
  ),
  below(
    "./shared/contract",
    ["./shared/frame", "./shared/kit"],
    "contract/ sits under frame/ and kit/.",
  ),
  below("./shared/frame", "./shared/kit", "frame/ sits under kit/."),
  below(
    "./shared/sample",
    ["./shared/frame", "./shared/kit"],
    "sample/ is data over contract/ alone.",
  ),
  below(
    "./shared/testing",
    "./shared/contract",
    "testing/ fakes what contract/ talks to.",
  ),
  below(
    "./features",
    ["./app", "./windows"],
    "features/ sit under the windows and the root.",
  ),
  below(
    "./windows",
    "./app",
    "windows/ may not import the composition root: register from app/.",
  ),
  below(
    "./service",
    ["./app", "./windows"],
    "The local service is a program of its own.",
  ),
  below(
    ["./app", "./windows", "./features", "./shared"],
    "./service",
    "The page never imports the service.",
  ),
  ...siblings("windows"),
  ...siblings("features"),
];

// The request layer reaches the sample only through the loader slot app/ fills; its tests may
// read the sample's data, as the test setup loads it for every test.
const contractOverSample = below(
  "./shared/contract",
  "./shared/sample",
  "contract/ reaches the sample only through setSampleLoader, which app/ fills.",
);

// The modules of shared/contract that own a resource's query keys. Everywhere else a query is
// named through their query options, so one resource never sits under two keys.
const resourceModules = [
  "accountRequests",
  "caseExport",
  "counts",
  "driveStatus",
  "evidence",
  "filesSettings",
  "firmRequests",
  "firms",
  "matter",
  "people",
  "time",
].map((name) => `shared/contract/${name}.ts`);

const keyLiterals = [
  {
    selector: "Property[key.name='queryKey'] > ArrayExpression",
    message:
      "Query keys are written only in their resource's module in shared/contract: use its query options.",
  },
  {
    selector:
      "CallExpression[callee.property.name=/^(get|set)Query(Data|State)$/] > ArrayExpression.arguments:first-child",
    message:
      "Query keys are written only in their resource's module in shared/contract: use its query options.",
  },
];

export default tseslint.config(
  { ignores: ["dist/", "node_modules/"] },
  js.configs.recommended,
  tseslint.configs.recommended,
  {
    files: ["**/*.{ts,tsx,mjs}"],
    languageOptions: { globals: { ...globals.browser, ...globals.node } },
    plugins: { import: importPlugin, "react-hooks": reactHooks },
    settings: {
      "import/resolver": {
        node: { extensions: [".ts", ".tsx", ".mjs", ".js"] },
      },
    },
    rules: {
      "import/no-restricted-paths": [
        "error",
        { basePath: import.meta.dirname, zones: floors },
      ],
      "react-hooks/rules-of-hooks": "error",
      "react-hooks/exhaustive-deps": "error",
      // With verbatimModuleSyntax, `import { type X } from "m"` stays in the build as `import "m"`
      // and loads and runs m; a types-only import is written `import type`.
      "@typescript-eslint/no-import-type-side-effects": "error",
      // A leading underscore names what is taken only to be left out (a rest sibling, an argument).
      "@typescript-eslint/no-unused-vars": [
        "error",
        {
          argsIgnorePattern: "^_",
          varsIgnorePattern: "^_",
          ignoreRestSiblings: true,
        },
      ],
    },
  },
  {
    files: ["shared/contract/**/*.{ts,tsx}"],
    ignores: ["**/*.test.{ts,tsx}"],
    rules: {
      "import/no-restricted-paths": [
        "error",
        {
          basePath: import.meta.dirname,
          zones: [...floors, contractOverSample],
        },
      ],
    },
  },
  {
    files: ["**/*.{ts,tsx}"],
    ignores: resourceModules,
    rules: { "no-restricted-syntax": ["error", ...keyLiterals] },
  },
  {
    // Which backend is active stays inside the request layer; the rest asks backend().can(...).
    files: ["**/*.{ts,tsx}"],
    ignores: ["shared/contract/**"],
    rules: {
      "no-restricted-imports": [
        "error",
        {
          patterns: [
            {
              group: ["**/shared/contract/api"],
              importNames: ["backendKind", "BackendKind"],
              message:
                "Ask what the backend can do: backend().can(...) from shared/contract/backend.",
            },
          ],
        },
      ],
    },
  },
  {
    // zod runs only where shared/contract/zod hands it to the lazy schemas (see schemaLibrary.ts).
    files: ["**/*.{ts,tsx}"],
    ignores: ["shared/contract/zod.ts", "**/*.test.{ts,tsx}"],
    rules: {
      "@typescript-eslint/no-restricted-imports": [
        "error",
        {
          paths: [
            {
              name: "zod",
              allowTypeImports: true,
              message:
                "Import z from shared/contract/zod, or await loadSchemaLibrary() from shared/contract/schemaLibrary.",
            },
          ],
        },
      ],
    },
  },
  { linterOptions: { reportUnusedDisableDirectives: "error" } },
);
