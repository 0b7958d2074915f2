/**
 * The library files are parsed and bound while the page is idle after start-up, one file and one
 * step per idle period and none while input waits, then one check of an empty text makes the first
 * program over them: the first check after a key then no longer waits for them. Where the engine
 * cannot tell of waiting input, a step waits until no key or click has come for a moment, so that
 * keys typed in a row do not wait for one (a step can take a second or more there), and checks
 * wait until the files are parsed (`libraryWarmUp`).
 */
import type ts from "typescript";
import { tsDiagnosticsYielding } from "./diagnostics";
import { quietNow, whenIdle, type Idle } from "./quiet";
import { bindFile, inputPending, inputPendingKnown, libraryWarmUp, parseLibraryFile, tsLibraryClosure, tsVirtualFile } from "./service";

export { QUIET_MS, type Idle } from "./quiet";

export function warmUpTsService(idle: Idle = whenIdle, quiet: () => boolean = () => quietNow(inputPendingKnown, inputPending)): void {
  const work: (() => void)[] = [];
  for (const name of tsLibraryClosure()) {
    let file: ts.SourceFile | undefined;
    work.push(
      () => void (file = parseLibraryFile(name)),
      () => file && bindFile(file),
    );
  }
  let next = 0;
  let ours = tsVirtualFile.version;
  libraryWarmUp.parsing = work.length > 0;
  const step = () => {
    if (!quiet()) return idle(step);
    if (next < work.length) {
      try {
        work[next++]();
      } catch (err) {
        // The check parses what is left itself, and reports what fails there.
        console.error("library warm-up failed:", err);
        next = work.length;
      }
      if (next === work.length) libraryWarmUp.parsing = false;
      return idle(step);
    }
    // A check of the user's text has made the program already.
    if (tsVirtualFile.version !== ours) return;
    const found = tsDiagnosticsYielding("typescript", "");
    ours = tsVirtualFile.version;
    if (found === null) idle(step);
  };
  idle(step);
}
