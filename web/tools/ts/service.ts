/**
 * One TypeScript language service for the whole page, over a single virtual file that holds the
 * text being looked at and the library declarations served from memory. It runs in a worker of its
 * own (./worker.ts). Where no worker can run it, it runs on the page's thread: a check then runs in
 * short steps that give way to the user's keys, and the library files are parsed while the page is
 * idle after start-up rather than at the first key.
 */
import ts from "typescript";
import { tsVirtualFileName, type TsLanguageId } from "./language";
import { tsLibFiles } from "./lib-files";

export const tsCompilerOptions: ts.CompilerOptions = {
  allowJs: true,
  checkJs: true,
  noEmit: true,
  target: ts.ScriptTarget.ES2020,
  lib: ["lib.es2020.d.ts", "lib.dom.d.ts", "lib.dom.iterable.d.ts"],
  jsx: ts.JsxEmit.Preserve,
  moduleResolution: ts.ModuleResolutionKind.Bundler,
  allowNonTsExtensions: true,
  skipLibCheck: true,
  strict: false,
  noImplicitAny: false,
};

/** The one file the service sees; its version only grows, also across name changes. */
export const tsVirtualFile = { name: "/main.tsx", text: "", version: 0 };

/** Points the virtual file at a new text before the service is asked anything. */
export function setVirtualFile(id: TsLanguageId, text: string): void {
  tsVirtualFile.name = tsVirtualFileName(id);
  tsVirtualFile.text = text;
  tsVirtualFile.version += 1;
}

const baseName = (name: string) => name.slice(name.lastIndexOf("/") + 1);

// A library file is found by its base name in whatever folder the compiler looks.
const libText = (name: string) => tsLibFiles.get(baseName(name));

/**
 * The virtual text as a snapshot that tells the compiler which span changed since the last one,
 * so an edit re-parses only around itself instead of the whole file.
 */
class VirtualSnapshot implements ts.IScriptSnapshot {
  constructor(readonly text: string) {}
  getText(start: number, end: number): string {
    return this.text.slice(start, end);
  }
  getLength(): number {
    return this.text.length;
  }
  getChangeRange(old: ts.IScriptSnapshot): ts.TextChangeRange | undefined {
    if (!(old instanceof VirtualSnapshot)) return undefined;
    const a = old.text;
    const b = this.text;
    const most = Math.min(a.length, b.length);
    let head = 0;
    while (head < most && a.charCodeAt(head) === b.charCodeAt(head)) head++;
    let tail = 0;
    while (tail < most - head && a.charCodeAt(a.length - 1 - tail) === b.charCodeAt(b.length - 1 - tail)) tail++;
    return ts.createTextChangeRange(ts.createTextSpan(head, a.length - tail - head), b.length - tail - head);
  }
}

export { inputPending, inputPendingKnown } from "./quiet";

/**
 * Whether the library files are still being parsed ahead of time. Where the engine cannot tell of
 * pending input, a check then waits for them rather than parse the rest in one step, which can
 * hold a key for seconds.
 */
export const libraryWarmUp = { parsing: false };

export const tsServiceHost: ts.LanguageServiceHost = {
  getScriptFileNames: () => [tsVirtualFile.name],
  getScriptVersion: (name) => (name === tsVirtualFile.name ? String(tsVirtualFile.version) : "1"),
  getScriptSnapshot: (name) => {
    if (name === tsVirtualFile.name) return new VirtualSnapshot(tsVirtualFile.text);
    const lib = libText(name);
    return lib === undefined ? undefined : ts.ScriptSnapshot.fromString(lib);
  },
  getCurrentDirectory: () => "/",
  getCompilationSettings: () => tsCompilerOptions,
  getDefaultLibFileName: () => "lib.es2020.full.d.ts",
  fileExists: (name) => name === tsVirtualFile.name || libText(name) !== undefined,
  readFile: (name) => (name === tsVirtualFile.name ? tsVirtualFile.text : libText(name)),
  readDirectory: () => [],
  directoryExists: () => true,
  getDirectories: () => [],
};

// Rooted where the host's folder is, so that a library file parsed ahead of time is the one the
// service asks for.
const registry = ts.createDocumentRegistry(false, "/");

export const tsService: ts.LanguageService = ts.createLanguageService(tsServiceHost, registry);

/** The library files the compiler options reach, by base name, each after those it references. */
export function tsLibraryClosure(): string[] {
  const out: string[] = [];
  const seen = new Set<string>();
  const visit = (name: string) => {
    const text = libText(name);
    if (seen.has(name) || text === undefined) return;
    seen.add(name);
    for (const m of text.matchAll(/^\/\/\/\s*<reference\s+lib="([^"]+)"/gm)) visit(`lib.${m[1].toLowerCase()}.d.ts`);
    out.push(name);
  };
  for (const name of tsCompilerOptions.lib ?? []) visit(name);
  return out;
}

/** Parses one library file into the service's registry, as the service itself would. */
export function parseLibraryFile(name: string): ts.SourceFile | undefined {
  const text = libText(name);
  return text === undefined ? undefined : registry.acquireDocument(name, tsCompilerOptions, ts.ScriptSnapshot.fromString(text), "1");
}

// The compiler's binder is not part of its declared interface; without it the program binds a file
// when its checker is made, as it always does.
const binder = ts as unknown as { bindSourceFile?: (file: ts.SourceFile, options: ts.CompilerOptions) => void };

/** Binds a parsed file as the program's checker would; a file bound once is not bound again. */
export function bindFile(file: ts.SourceFile): void {
  binder.bindSourceFile?.(file, tsCompilerOptions);
}

/**
 * Parses the virtual file's current text into the registry ahead of the program, which then takes
 * that parse as it is: the parse and the making of the program can run as separate steps.
 */
export function parseVirtualFile(): ts.SourceFile {
  const snapshot = tsServiceHost.getScriptSnapshot(tsVirtualFile.name)!;
  return registry.updateDocument(tsVirtualFile.name, tsServiceHost, snapshot, String(tsVirtualFile.version));
}

/** The program's source file of the virtual file, when there is one. */
export function virtualSourceFile(): ts.SourceFile | undefined {
  return tsService.getProgram()?.getSourceFile(tsVirtualFile.name);
}
