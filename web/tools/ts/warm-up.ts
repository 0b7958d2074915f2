/**
 * The library files are parsed and bound while the page is idle after start-up, one file and one
 * step per idle period and none while input waits, then one check of an empty text makes the first
 * program over them: the first check after a key then no longer waits for them.
 */
import type ts from "typescript";
import { tsDiagnosticsYielding } from "./diagnostics";
import { bindFile, inputPending, parseLibraryFile, tsLibraryClosure, tsVirtualFile } from "./service";

export type Idle = (fn: () => void) => void;

const whenIdle: Idle = (fn) => {
  if (typeof requestIdleCallback === "function") requestIdleCallback(() => fn());
  else setTimeout(fn, 50);
};

export function warmUpTsService(idle: Idle = whenIdle): void {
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
  const step = () => {
    if (inputPending()) return idle(step);
    if (next < work.length) {
      work[next++]();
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
