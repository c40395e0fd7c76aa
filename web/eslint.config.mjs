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

// ---------------------------------------------------------------------------
// The house's boundaries (README, "area map"). `lib/<area>/` holds an area's
// pure rules, data operations and port, without React, Next.js or the window;
// `components/<area>/` its components and hooks. Only `lib/shell/` reaches
// the native side through the transport, and the data core (`lib/data/`)
// knows no area. A rule here that must be broken is a design question, not
// an exception to add. Each boundary is one pattern on the import's text,
// checked on static imports and re-exports (no-restricted-imports) and on
// import() (no-restricted-syntax, which sees them).
const BOUNDARIES = {
  transport: {
    regex: "(^|/)shell/transport$",
    message: "Only lib/shell calls the transport: name the native command in a lib/shell module and call that.",
  },
  react: {
    regex: "^(react|react-dom|next)(/|$)|(^|/)components(/|$)",
    message: "lib/ holds no React, Next.js or components: hooks and components live in components/<area>/.",
  },
  // Not an import: the window itself. lib/shell/web-view.ts reaches it for the rest of lib.
  window: {
    global: "window",
    message: "lib/ outside lib/shell does not reach the window: use lib/shell/web-view.ts (storage, events, the web view's own boxes) or take it as a parameter.",
  },
  dataCore: {
    regex: "^(\\.\\./(?!shell(/|$))|@/(?!lib/(data|shell)(/|$)))",
    message: "The data core (lib/data) imports only itself and lib/shell: an area's rules and operations live in lib/<area>/.",
  },
};

// Colours come from the theme's utilities (app/globals.css, @theme), never
// from a token written out in a class: bg-card, not bg-[var(--surface-card)].
const HAND_WRITTEN_COLOUR = "Use the theme's utility (app/globals.css, @theme) instead of a token written out as [var(--…)].";
const COLOUR_SYNTAX = [
  { selector: "Literal[value=/\\[var\\(--/]", message: HAND_WRITTEN_COLOUR },
  { selector: "TemplateElement[value.raw=/\\[var\\(--/]", message: HAND_WRITTEN_COLOUR },
];

/** The rules that hold the given boundaries (keys of BOUNDARIES) in a folder. */
function boundaries(...keys) {
  const chosen = keys.map((key) => BOUNDARIES[key]);
  const imports = chosen.filter((b) => b.regex);
  // esquery's regex literal cannot hold a "/": written as \x2F there.
  const dynamic = imports.map(({ regex, message }) => ({
    selector: `ImportExpression[source.value=/${regex.replaceAll("/", "\\x2F")}/]`,
    message,
  }));
  const globals = chosen.filter((b) => b.global).map(({ global, message }) => ({ name: global, message }));
  // A later block that gives a rule no options keeps the earlier block's, so an empty list is "off".
  return {
    "no-restricted-imports": imports.length ? ["error", { patterns: imports.map(({ regex, message }) => ({ regex, message })) }] : "off",
    "no-restricted-syntax": ["error", ...COLOUR_SYNTAX, ...dynamic],
    "no-restricted-globals": globals.length ? ["error", ...globals] : "off",
  };
}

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
    // What may be thrown: only Error objects (a caught value may be thrown
    // on). Failures at lib/ boundaries are {data, error} results; a thrown
    // text loses its stack and slips past every `instanceof Error`. The rule
    // needs the type checker; typed linting costs about a fifth more time,
    // so it serves this rule alone.
    files: ["**/*.ts", "**/*.tsx"],
    languageOptions: { parserOptions: { projectService: true, tsconfigRootDir: import.meta.dirname } },
    rules: { "@typescript-eslint/only-throw-error": "error" },
  },
  // Later blocks replace the rules of earlier ones for their files, so each names all its boundaries.
  { files: ["app/**", "components/**", "lib/**", "*.ts"], rules: boundaries("transport") },
  { files: ["lib/**"], rules: boundaries("transport", "react", "window") },
  { files: ["lib/shell/**"], rules: boundaries("react") },
  { files: ["lib/data/**"], rules: boundaries("transport", "react", "window", "dataCore") },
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
