// The language packages: which file extensions each owns, and which packages are installed.
import { readStored, writeStored } from "../platform/storage";
import { pathExtension } from "../editor/paths";

export interface LanguagePack {
  id: string;
  name: string;
  exts: string[];
}

// The extension lists are the backend's, so each package covers whole languages.
export const languagePacks: readonly LanguagePack[] = [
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

/** Installed package ids in stored order; an id that names no package matches nothing. */
export type InstalledPacks = readonly string[];

export const LANGPACKS_KEY = "zelvora-langpacks";

export function packOfPath(path: string): LanguagePack | undefined {
  const ext = pathExtension(path);
  return languagePacks.find((p) => p.exts.includes(ext));
}

/** False only for a file whose package is not installed. */
export function packAllows(path: string, installed: InstalledPacks): boolean {
  const pack = packOfPath(path);
  return !pack || installed.includes(pack.id);
}

const allPacks = () => languagePacks.map((p) => p.id);

/**
 * The stored list in its order, unknown ids kept (they match nothing) and entries that are not text
 * left out (they could match nothing); all packages when the list cannot be read.
 */
export function loadInstalledPacks(read: (key: string) => string | null = readStored): InstalledPacks {
  const text = read(LANGPACKS_KEY);
  if (!text) return allPacks();
  try {
    const v: unknown = JSON.parse(text);
    return Array.isArray(v) ? v.filter((x): x is string => typeof x === "string") : allPacks();
  } catch {
    return allPacks();
  }
}

export function storeInstalledPacks(list: InstalledPacks): void {
  writeStored(LANGPACKS_KEY, JSON.stringify(list));
}
