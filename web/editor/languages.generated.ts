// Written by the build from the backend's language table (zel-syntax/include/zel/syntax/languages.h):
// change the table, not this file.

export const scriptKinds = ["typescript", "typescriptreact", "javascript", "javascriptreact"] as const;
/** The in-page TypeScript service's language ids. */
export type ScriptKind = (typeof scriptKinds)[number];

export const outlineSets = ["script", "python", "rust", "csharp", "css", "markdown", "keys"] as const;
/** The outline's rule sets. */
export type OutlineSet = (typeof outlineSets)[number];

export interface LanguageRow {
  name: string;
  extensions: readonly string[];
  /** What the comment command puts before a line. */
  lineComment: string | null;
  /** Set for the files the TypeScript service checks. */
  script: ScriptKind | null;
  outline: OutlineSet | null;
}

/** One row per language, in the backend's order; Plain Text last. */
export const languageRows: readonly LanguageRow[] = [
  { name: "TypeScript", extensions: ["ts", "mts", "cts"], lineComment: "//", script: "typescript", outline: "script" },
  { name: "TypeScript React", extensions: ["tsx"], lineComment: "//", script: "typescriptreact", outline: "script" },
  { name: "JavaScript", extensions: ["js", "mjs", "cjs"], lineComment: "//", script: "javascript", outline: "script" },
  { name: "JavaScript React", extensions: ["jsx"], lineComment: "//", script: "javascriptreact", outline: "script" },
  { name: "JSON", extensions: ["json", "jsonc"], lineComment: null, script: null, outline: "keys" },
  { name: "YAML", extensions: ["yaml", "yml"], lineComment: "#", script: null, outline: "keys" },
  { name: "TOML", extensions: ["toml"], lineComment: "#", script: null, outline: "keys" },
  { name: "CSS", extensions: ["css"], lineComment: null, script: null, outline: "css" },
  { name: "SCSS", extensions: ["scss", "sass"], lineComment: "//", script: null, outline: "css" },
  { name: "Python", extensions: ["py", "pyi"], lineComment: "#", script: null, outline: "python" },
  { name: "C#", extensions: ["cs"], lineComment: "//", script: null, outline: "csharp" },
  { name: "Markdown", extensions: ["md", "mkd", "mdown", "markdown"], lineComment: null, script: null, outline: "markdown" },
  { name: "HTML", extensions: ["html", "htm"], lineComment: null, script: null, outline: null },
  { name: "XML", extensions: ["xml", "svg", "xhtml"], lineComment: null, script: null, outline: null },
  { name: "Shell", extensions: ["sh", "bash", "zsh"], lineComment: "#", script: null, outline: null },
  { name: "Rust", extensions: ["rs"], lineComment: "//", script: null, outline: "rust" },
  { name: "Go", extensions: ["go"], lineComment: "//", script: null, outline: null },
  { name: "SQL", extensions: ["sql"], lineComment: "--", script: null, outline: null },
  { name: "Java", extensions: ["java"], lineComment: "//", script: null, outline: null },
  { name: "C", extensions: ["c", "h"], lineComment: "//", script: null, outline: null },
  { name: "C++", extensions: ["cc", "hh", "cpp", "cxx", "c++", "hpp", "hxx"], lineComment: "//", script: null, outline: null },
  { name: "Plain Text", extensions: [], lineComment: null, script: null, outline: null },
];

export interface LanguagePackRow {
  id: string;
  name: string;
  /** Its languages' extensions, in the order the panel shows them. */
  exts: readonly string[];
}

/** The language packages, in the panel's order. */
export const languagePackRows: readonly LanguagePackRow[] = [
  { id: "typescript", name: "JavaScript & TypeScript", exts: ["ts", "tsx", "mts", "cts", "js", "jsx", "mjs", "cjs"] },
  { id: "json", name: "JSON", exts: ["json", "jsonc"] },
  { id: "yaml", name: "YAML", exts: ["yaml", "yml"] },
  { id: "toml", name: "TOML", exts: ["toml"] },
  { id: "css", name: "CSS & SCSS", exts: ["css", "scss", "sass"] },
  { id: "html", name: "HTML", exts: ["html", "htm"] },
  { id: "xml", name: "XML", exts: ["xml", "svg", "xhtml"] },
  { id: "markdown", name: "Markdown", exts: ["md", "markdown", "mdown", "mkd"] },
  { id: "python", name: "Python", exts: ["py", "pyi"] },
  { id: "rust", name: "Rust", exts: ["rs"] },
  { id: "go", name: "Go", exts: ["go"] },
  { id: "csharp", name: "C#", exts: ["cs"] },
  { id: "shell", name: "Shell", exts: ["sh", "bash", "zsh"] },
  { id: "sql", name: "SQL", exts: ["sql"] },
  { id: "java", name: "Java", exts: ["java"] },
  { id: "c", name: "C", exts: ["c", "h"] },
  { id: "cpp", name: "C++", exts: ["cpp", "cc", "cxx", "c++", "hpp", "hh", "hxx"] },
];

/** The languages with style findings, by display name, in the lint settings panel's order. */
export const styleLanguages: readonly string[] = [
  "TypeScript",
  "TypeScript React",
  "JavaScript",
  "JavaScript React",
  "CSS",
  "SCSS",
  "Rust",
  "Go",
  "JSON",
  "TOML",
  "Markdown",
];
