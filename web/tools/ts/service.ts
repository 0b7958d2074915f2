/**
 * One TypeScript language service for the whole page, over a single virtual file that holds the
 * text being looked at and the library declarations served from memory. It runs on the page's
 * thread: the window's policy refuses workers made from blobs.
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

export const tsService: ts.LanguageService = ts.createLanguageService(tsServiceHost, ts.createDocumentRegistry());

/** The program's source file of the virtual file, when there is one. */
export function virtualSourceFile(): ts.SourceFile | undefined {
  return tsService.getProgram()?.getSourceFile(tsVirtualFile.name);
}
