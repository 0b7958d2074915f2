// Exposes the page's TypeScript diagnostics to the benchmark; never part of the product's assets.
import { checkPacing, pageCheckPacing } from "../../../tools/ts/check-steps";
import { tsDiagnostics, tsDiagnosticsYielding } from "../../../tools/ts/diagnostics";

/**
 * The check as the analysis runs it where the engine cannot tell of pending input: in slices of
 * `sliceMs`, each a task of its own. Times in milliseconds: the longest slice (the longest a key
 * waits for the check) and the time from the first slice to the findings.
 */
function timeSlices(id: string, text: string, sliceMs: number) {
  const queue: (() => void)[] = [];
  checkPacing.current = { ...pageCheckPacing(), sliceMs, pending: () => false, later: (fn) => void queue.push(fn) };
  try {
    const t0 = performance.now();
    let longest = 0;
    const timed = (fn: () => void) => {
      const t = performance.now();
      fn();
      longest = Math.max(longest, performance.now() - t);
    };
    let found: unknown = null;
    timed(() => void (found = tsDiagnosticsYielding(id, text)));
    let slices = 1;
    while (queue.length) {
      timed(queue.shift()!);
      slices += 1;
    }
    found ??= tsDiagnosticsYielding(id, text);
    return { longest, total: performance.now() - t0, slices, findings: (found as unknown[]).length };
  } finally {
    checkPacing.current = pageCheckPacing();
  }
}

Object.assign(window, { tsDiagnostics, timeSlices });
