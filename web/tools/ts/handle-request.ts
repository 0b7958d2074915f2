import type ts from "typescript";
import { tsDiagnostics } from "./diagnostics";
import { tsOrganizeImports } from "./organize-imports";
import type { TsReply, TsRequest } from "./protocol";
import { bindFile, parseLibraryFile, tsLibraryClosure } from "./service";

let warmWork: (() => void)[] | null = null;
let warmNext = 0;
let asked = false;

/**
 * One step of the library's parse ahead of time: a file parsed, or bound, then one check of an empty
 * text to make the first program, unless a question of the page made it already. True while steps are left.
 */
function warmUpStep(): boolean {
  if (!warmWork) {
    warmWork = [];
    for (const name of tsLibraryClosure()) {
      let file: ts.SourceFile | undefined;
      warmWork.push(
        () => void (file = parseLibraryFile(name)),
        () => file && bindFile(file),
      );
    }
    warmWork.push(() => void (asked || tsDiagnostics("typescript", "")));
  }
  if (warmNext < warmWork.length) warmWork[warmNext++]();
  return warmNext < warmWork.length;
}

/** Answers one question with the service of this thread; a failure of the compiler comes back as its text. */
export function answerTsRequest(req: TsRequest): TsReply {
  try {
    if (req.op === "warm") return { seq: req.seq, ok: true, value: warmUpStep() };
    asked = true;
    const value = req.op === "check" ? tsDiagnostics(req.id, req.text) : tsOrganizeImports(req.id, req.text);
    return { seq: req.seq, ok: true, value };
  } catch (err) {
    return { seq: req.seq, ok: false, error: err instanceof Error ? err.message : String(err) };
  }
}
