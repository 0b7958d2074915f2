import ts from "typescript";
import type { FixResult } from "../../editor/types";
import { isTsLanguageId } from "./language";
import { setVirtualFile, tsService, tsVirtualFile, virtualSourceFile } from "./service";

// Empty settings would re-print every import list it touches in a cramped style ("{ b,a }").
const FORMAT = ts.getDefaultFormatCodeSettings("\n");

/** Removes unused imports (no sorting, no merging); a text with syntax errors is left alone. */
export function tsOrganizeImports(id: unknown, text: string): FixResult | null {
  if (!isTsLanguageId(id)) return null;
  setVirtualFile(id, text);
  const name = tsVirtualFile.name;
  const syntax = tsService.getSyntacticDiagnostics(name);
  if (syntax.length > 0) {
    const sf = virtualSourceFile();
    let first: number | null = null;
    for (const d of syntax) {
      if (d.start === undefined || !sf) continue;
      const line = sf.getLineAndCharacterOfPosition(d.start).line;
      if (first === null || line < first) first = line;
    }
    return { text, applied: 0, syntaxErrorLine: first };
  }
  // The service keeps the JSX factory's import only for the classic JSX emit, and the page checks
  // JSX as preserved: a use of each such import after the text keeps it, as the classic runtime
  // needs it. Past the end of the text, the use moves no offset of the changes.
  const kept = jsxFactoryImports(virtualSourceFile());
  if (kept.length > 0) setVirtualFile(id, text + kept.map((n) => `\n;${n};`).join(""));
  const groups = tsService.organizeImports(
    { type: "file", fileName: name, mode: ts.OrganizeImportsMode.RemoveUnused },
    FORMAT,
    undefined,
  );
  let out = text;
  let applied = 0;
  for (const group of groups) {
    if (group.fileName !== name) continue;
    // Highest start first, so earlier offsets stay valid; the sort is stable for equal starts.
    const changes = [...group.textChanges].sort((a, b) => b.span.start - a.span.start);
    for (const c of changes) {
      out = out.slice(0, c.span.start) + c.newText + out.slice(c.span.start + c.span.length);
      applied += 1;
    }
  }
  // The service re-prints import lists it did not need to change ({a} becomes { a }): a result
  // with the same tokens removed nothing, and the file keeps its bytes.
  if (out === text || sameTokens(out, text)) return { text, applied: 0, syntaxErrorLine: null };
  return { text: out, applied, syntaxErrorLine: null };
}

/** The JSX factory's name, and those the pragmas of the text name (`@jsx h`, `@jsxFrag Fragment`). */
function jsxFactoryNames(sf: ts.SourceFile): Set<string> {
  const names = new Set(["React"]);
  for (const m of sf.text.matchAll(/@jsx(?:Frag)?\s+([A-Za-z_$][\w$]*)/g)) names.add(m[1]);
  return names;
}

function hasJsx(node: ts.Node): boolean {
  if (ts.isJsxElement(node) || ts.isJsxSelfClosingElement(node) || ts.isJsxFragment(node)) return true;
  return ts.forEachChild(node, hasJsx) ?? false;
}

/** The factory names that the imports of a text with JSX bind. */
function jsxFactoryImports(sf: ts.SourceFile | undefined): string[] {
  if (!sf) return [];
  const factories = jsxFactoryNames(sf);
  const bound: string[] = [];
  for (const st of sf.statements) {
    const clause = ts.isImportDeclaration(st) ? st.importClause : undefined;
    if (!clause || clause.isTypeOnly) continue;
    const names = [clause.name];
    const b = clause.namedBindings;
    if (b && ts.isNamespaceImport(b)) names.push(b.name);
    else if (b) for (const e of b.elements) if (!e.isTypeOnly) names.push(e.name);
    for (const n of names) if (n && factories.has(n.text) && !bound.includes(n.text)) bound.push(n.text);
  }
  return bound.length > 0 && hasJsx(sf) ? bound : [];
}

function sameTokens(a: string, b: string): boolean {
  const sa = ts.createScanner(ts.ScriptTarget.Latest, true, ts.LanguageVariant.JSX, a);
  const sb = ts.createScanner(ts.ScriptTarget.Latest, true, ts.LanguageVariant.JSX, b);
  for (;;) {
    const ka = sa.scan();
    const kb = sb.scan();
    if (ka !== kb || sa.getTokenText() !== sb.getTokenText()) return false;
    if (ka === ts.SyntaxKind.EndOfFileToken) return true;
  }
}
