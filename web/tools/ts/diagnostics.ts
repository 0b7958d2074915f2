import ts from "typescript";
import type { Diagnostic } from "../../editor/types";
import { isTsLanguageId } from "./language";
import { setVirtualFile, tsService, tsVirtualFile, virtualSourceFile } from "./service";

/**
 * Findings that only come from the file standing alone, without its folder, packages or JSX
 * declarations: unresolved modules and their members, UMD globals, missing type files and JSX.
 */
export const tsIgnoredCodes: ReadonlySet<number> = new Set([2307, 2792, 2305, 2306, 7016, 7026, 2686, 2688, 6142]);

/** The compiler's syntactic, then semantic findings for a text, in the compiler's order. */
export function tsDiagnostics(id: unknown, text: string): Diagnostic[] {
  if (!isTsLanguageId(id)) return [];
  setVirtualFile(id, text);
  const name = tsVirtualFile.name;
  const found = [...tsService.getSyntacticDiagnostics(name), ...tsService.getSemanticDiagnostics(name)];
  const sf = virtualSourceFile();
  const out: Diagnostic[] = [];
  if (!sf) return out;
  for (const d of found) {
    if (tsIgnoredCodes.has(d.code) || d.start === undefined) continue;
    const { line, character } = sf.getLineAndCharacterOfPosition(d.start);
    const end = Math.min(d.start + Math.max(1, d.length ?? 1), text.length);
    const e = sf.getLineAndCharacterOfPosition(end);
    // A finding over several lines is marked on its first line only.
    const endCol = e.line === line ? e.character : character + 1;
    out.push({
      line,
      start_col: character,
      end_col: Math.max(endCol, character + 1),
      severity: d.category === ts.DiagnosticCategory.Warning ? "warning" : "error",
      message: ts.flattenDiagnosticMessageText(d.messageText, "\n"),
    });
  }
  return out;
}
