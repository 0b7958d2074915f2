/**
 * The library files are parsed while the page is idle after start-up, one file per idle period and
 * none while input waits, then one check of an empty text binds them: the first check after a key
 * then no longer waits for them.
 */
import { tsDiagnosticsYielding } from "./diagnostics";
import { parseLibraryFile, tsLibraryClosure, tsVirtualFile, tsYield } from "./service";

export type Idle = (fn: () => void) => void;

const whenIdle: Idle = (fn) => {
  if (typeof requestIdleCallback === "function") requestIdleCallback(() => fn());
  else setTimeout(fn, 50);
};

export function warmUpTsService(idle: Idle = whenIdle): void {
  const names = tsLibraryClosure();
  let next = 0;
  let ours = tsVirtualFile.version;
  const step = () => {
    if (tsYield.pending()) return idle(step);
    if (next < names.length) {
      parseLibraryFile(names[next++]);
      return idle(step);
    }
    // A check of the user's text has done the binding already.
    if (tsVirtualFile.version !== ours) return;
    const found = tsDiagnosticsYielding("typescript", "");
    ours = tsVirtualFile.version;
    if (found === null) idle(step);
  };
  idle(step);
}
