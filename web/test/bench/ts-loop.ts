/**
 * Runs inside the page: times tsDiagnostics on a text after one-character edits in its middle.
 * Self-contained, so that it can be sent to any page that exposes the function.
 */
export interface TsTimes {
  first: number;
  median: number;
  p95: number;
  findings: number;
}

export function timeTsDiagnostics(
  [text, calls]: [string, number],
  call: (id: string, text: string) => unknown[] = (window as unknown as { tsDiagnostics: (id: string, text: string) => unknown[] }).tsDiagnostics,
): TsTimes {
  const mid = text.indexOf("\n", text.length >> 1);
  const variant = (i: number) => text.slice(0, mid) + (i % 2 ? " " : "") + text.slice(mid);
  let t = performance.now();
  const findings = call("typescript", text).length;
  const first = performance.now() - t;
  for (let i = 0; i < 5; i++) call("typescript", variant(i + 1));
  const times: number[] = [];
  for (let i = 0; i < calls; i++) {
    const v = variant(i);
    t = performance.now();
    call("typescript", v);
    times.push(performance.now() - t);
  }
  times.sort((a, b) => a - b);
  const at = (q: number) => times[Math.min(times.length - 1, Math.floor(q * times.length))];
  return { first, median: at(0.5), p95: at(0.95), findings };
}
