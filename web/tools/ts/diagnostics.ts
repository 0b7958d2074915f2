import ts from "typescript";
import type { Diagnostic } from "../../editor/types";
import { steppedCheck } from "./check-steps";
import { isTsLanguageId, TS_CHECK_MAX_CHARS } from "./language";
import { setVirtualFile, tsService, tsVirtualFile, virtualSourceFile } from "./service";

export { TS_CHECK_MAX_CHARS };

/**
 * Findings that only come from the file standing alone, without its folder, packages or JSX
 * declarations: unresolved modules and their members, UMD globals, missing type files and JSX.
 */
export const tsIgnoredCodes: ReadonlySet<number> = new Set([2307, 2792, 2305, 2306, 7016, 7026, 2686, 2688, 6142]);

/**
 * Findings that only come from the file standing alone without its folder's `module` setting, which
 * the service does not set: dynamic `import()`, `import.meta`, top-level `await` and `for await`.
 */
export const tsModuleOptionCodes: ReadonlySet<number> = new Set([1323, 1343, 1378, 1432]);

// "Property does not exist on type": on `import.meta` its members come from the folder's declarations.
const NO_SUCH_PROPERTY = 2339;

/** The innermost node of the file that holds the position. */
function nodeAt(sf: ts.SourceFile, pos: number): ts.Node {
  let node: ts.Node = sf;
  for (;;) {
    const inner: ts.Node | undefined = ts.forEachChild(node, (c) => (c.getStart(sf) <= pos && pos < c.end ? c : undefined));
    if (!inner) return node;
    node = inner;
  }
}

function isImportMetaMember(sf: ts.SourceFile, pos: number): boolean {
  const parent = nodeAt(sf, pos).parent;
  return (
    parent !== undefined &&
    ts.isPropertyAccessExpression(parent) &&
    ts.isMetaProperty(parent.expression) &&
    parent.expression.keywordToken === ts.SyntaxKind.ImportKeyword
  );
}

function standsAlone(sf: ts.SourceFile, code: number, start: number): boolean {
  if (tsIgnoredCodes.has(code) || tsModuleOptionCodes.has(code)) return true;
  return code === NO_SUCH_PROPERTY && isImportMetaMember(sf, start);
}

/** The compiler's syntactic, then semantic findings for a text, in the compiler's order. */
export function tsDiagnostics(id: unknown, text: string): Diagnostic[] {
  if (!isTsLanguageId(id) || text.length > TS_CHECK_MAX_CHARS) return [];
  setVirtualFile(id, text);
  return virtualFileFindings(text);
}

/** The findings for the virtual file, which holds `text`. */
function virtualFileFindings(text: string): Diagnostic[] {
  const name = tsVirtualFile.name;
  const found = [...tsService.getSyntacticDiagnostics(name), ...tsService.getSemanticDiagnostics(name)];
  const sf = virtualSourceFile();
  const out: Diagnostic[] = [];
  if (!sf) return out;
  for (const d of found) {
    if (d.start === undefined || standsAlone(sf, d.code, d.start)) continue;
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

/**
 * The check as the analysis runs it: in short steps that give way to a key the user presses
 * meanwhile. It is then null (no findings yet), and asked again at the next pause it goes on where
 * it stopped. Where it goes on by itself in later tasks, `whenDone` is called once it is done there.
 */
export function tsDiagnosticsYielding(id: unknown, text: string, whenDone?: () => void): Diagnostic[] | null {
  if (!isTsLanguageId(id) || text.length > TS_CHECK_MAX_CHARS) return [];
  return steppedCheck(id, text, () => virtualFileFindings(text), whenDone);
}
