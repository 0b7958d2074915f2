// Shared by the headless and the real-window benchmarks of the page's TypeScript diagnostics.

const block = (i) => `export interface Item${i} {
  id: number;
  name: string;
  tags: readonly string[];
  parent?: Item${i};
}

export type Lookup${i} = Map<number, Item${i}>;

export function buildLookup${i}(items: Item${i}[]): Lookup${i} {
  const out: Lookup${i} = new Map();
  for (const item of items) {
    if (out.has(item.id)) {
      throw new Error(\`duplicate id \${item.id}\`);
    }
    out.set(item.id, item);
  }
  return out;
}

export class Store${i}<T extends { id: number }> {
  private readonly items = new Map<number, T>();
  private listeners: Array<(item: T) => void> = [];

  add(item: T): void {
    this.items.set(item.id, item);
    this.listeners.forEach((fn) => fn(item));
  }

  find(id: number): T | undefined {
    return this.items.get(id);
  }

  onAdd(fn: (item: T) => void): () => void {
    this.listeners.push(fn);
    return () => {
      this.listeners = this.listeners.filter((f) => f !== fn);
    };
  }
}

export async function load${i}(url: string): Promise<Item${i}[]> {
  const res = await fetch(url);
  if (!res.ok) return [];
  const data = (await res.json()) as Item${i}[];
  return data.filter((d) => d.name.length > 0).map((d) => ({ ...d, tags: [...d.tags].sort() }));
}

export const label${i} = (item: Item${i}): string => \`\${item.name} (\${item.tags.join(", ")})\`;
`;

/** A TypeScript module of exactly `lines` lines, in the mix of a real one. */
export function tsFixture(lines) {
  const out = [];
  for (let i = 0; out.length < lines; i++) out.push(...block(i).split("\n"));
  return out.slice(0, lines).join("\n") + "\n";
}

/**
 * Runs inside the page, self-contained: times `call(id, text)` (tsDiagnostics, or a hook that runs it
 * at once) after one-character edits in the middle of the text. Times in milliseconds.
 */
export async function timeTsDiagnostics(text, calls, hook) {
  const call = hook ? (id, t) => window.__zelvoraTest.run(hook, id, t) : (id, t) => window.tsDiagnostics(id, t);
  const mid = text.indexOf("\n", text.length >> 1);
  const variant = (i) => text.slice(0, mid) + (i % 2 ? " " : "") + text.slice(mid);
  let t = performance.now();
  const findings = (await call("typescript", text)).length;
  const first = performance.now() - t;
  for (let i = 0; i < 5; i++) await call("typescript", variant(i + 1));
  const times = [];
  for (let i = 0; i < calls; i++) {
    const v = variant(i);
    t = performance.now();
    // The hook runs the call before it returns its promise: only the call is timed.
    const p = call("typescript", v);
    times.push(performance.now() - t);
    await p;
  }
  times.sort((a, b) => a - b);
  const at = (q) => times[Math.min(times.length - 1, Math.floor(q * times.length))];
  return { first, median: at(0.5), p95: at(0.95), findings };
}
