/** A TypeScript module of a given number of lines, in the mix of a real one. */
const BLOCK = (i: number) => `export interface Item${i} {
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

export function tsFixture(lines: number): string {
  const out: string[] = [];
  for (let i = 0; out.length < lines; i++) out.push(...BLOCK(i).split("\n"));
  return out.slice(0, lines).join("\n") + "\n";
}
