// The language packages: which file extensions each owns, and which packages are installed.
import { readStored, writeStored } from "../platform/storage";
import { languagePackRows, type LanguagePackRow } from "../editor/languages.generated";
import { pathExtension } from "../editor/paths";

export type LanguagePack = LanguagePackRow;

// The backend's package table: each package covers whole languages.
export const languagePacks: readonly LanguagePack[] = languagePackRows;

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
