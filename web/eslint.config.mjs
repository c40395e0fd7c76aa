// ESLint for the front end and its tests: Next.js' own rules (React, hooks,
// Core Web Vitals) with the TypeScript rules, kept to what points at real
// faults. Run by `npm run lint` (and the README's test command); warnings
// are shown, errors fail.
import { defineConfig, globalIgnores } from "eslint/config";
import nextVitals from "eslint-config-next/core-web-vitals";
import nextTs from "eslint-config-next/typescript";

// Advice of the React Compiler's analysis. The app is not built with the
// compiler, and these flag common, working patterns (a ref read to hand a
// callback the latest value, state reset when an input changes): shown as
// warnings, not failures.
const compilerAdvice = [
  "set-state-in-effect",
  "refs",
  "immutability",
  "purity",
  "preserve-manual-memoization",
  "static-components",
  "use-memo",
  "incompatible-library",
];

export default defineConfig([
  ...nextVitals,
  ...nextTs,
  // public/integrations/ is built by integrations/build.mjs (bundled, minified).
  globalIgnores([".next/**", "out/**", "node_modules/**", "next-env.d.ts", "public/integrations/**"]),
  {
    rules: {
      ...Object.fromEntries(compilerAdvice.map((rule) => [`react-hooks/${rule}`, "warn"])),
      // `_`-prefixed names are deliberately unused (callbacks, rest siblings).
      "@typescript-eslint/no-unused-vars": [
        "error",
        { argsIgnorePattern: "^_", varsIgnorePattern: "^_", caughtErrors: "none", ignoreRestSiblings: true },
      ],
      // `interface A extends B {}` names a type; only a bare `{}` is a fault.
      "@typescript-eslint/no-empty-object-type": ["error", { allowInterfaces: "with-single-extends" }],
      // The app is a static export inside the desktop shell: there is no
      // image server for next/image.
      "@next/next/no-img-element": "off",
    },
  },
  {
    // Tests run in Node: `use…` helpers there are fixtures, not React hooks,
    // and elements are built with createElement and explicit props.
    files: ["tests/**"],
    rules: {
      "react-hooks/rules-of-hooks": "off",
      "react/no-children-prop": "off",
      "@next/next/no-html-link-for-pages": "off",
    },
  },
]);
