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
