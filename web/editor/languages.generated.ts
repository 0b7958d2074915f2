// Written by the build from the backend's tables: the languages (zel-syntax/include/zel/syntax/languages.h),
// the token roles (zel/syntax/types.h), the conversions (zel-syntax/src/convert.cpp) and the commands
// (zelvora-desktop/src/dispatch.cpp). Change the tables, not this file.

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

/** The token roles of a plan's pieces, as the backend names them. */
export const tokenRoles = [
  "plain",
  "keyword",
  "type",
  "function",
  "string",
  "number",
  "comment",
  "attribute",
  "punctuation",
] as const;
export type TokenRole = (typeof tokenRoles)[number];

/** Every conversion the backend runs, by the id the convert command takes. */
export const conversionIds = [
  "base64.encode",
  "base64.decode",
  "url.encode",
  "url.decode",
  "hex.encode",
  "hex.decode",
  "jwt.decode",
  "case.upper",
  "case.lower",
  "case.title",
  "case.snake",
  "case.camel",
  "case.kebab",
  "lines.sort",
  "lines.sortdesc",
  "lines.dedupe",
  "lines.reverse",
  "hash.md5",
  "hash.sha1",
  "hash.sha256",
  "json.minify",
  "json>yaml",
  "json>toml",
  "yaml>json",
  "yaml>toml",
  "toml>json",
  "toml>yaml",
] as const;
export type ConversionId = (typeof conversionIds)[number];

/** The backend's commands, by name. */
export const backendCommands = [
  "assist",
  "analyze",
  "convert",
  "list_dir",
  "core_info",
  "read_file",
  "fix_lints",
  "write_file",
  "rehighlight",
  "diagnostics",
  "style_diags",
  "lint_config",
  "analyze_drop",
  "assist_cancel",
  "analyze_fresh",
  "assist_key_load",
  "assist_key_save",
  "ext_diagnostics",
  "set_lint_config",
  "format_document",
] as const;
export type BackendCommand = (typeof backendCommands)[number];
