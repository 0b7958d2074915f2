#!/usr/bin/env python3
"""Writes a deterministic source file of a given language and line count for the benchmarks.

usage: gen_sources.py ts|py LINES OUT
"""
import sys

TS_BLOCK = '''/** Options of store {i}. */
export interface Options{i}<T> {{
  name: string;
  limit?: number;
  onChange: (value: T, previous: T | undefined) => void;
}}

export class Store{i}<T extends object> {{
  private items: Map<string, T> = new Map();
  constructor(private readonly options: Options{i}<T>) {{}}

  get(key: string): T | undefined {{
    return this.items.get(key);
  }}

  set(key: string, value: T): void {{
    const previous = this.items.get(key);
    if (this.items.size >= (this.options.limit ?? 100)) {{
      throw new Error(`store ${{this.options.name}} is full: ${{key}}`);
    }}
    this.items.set(key, value);
    this.options.onChange(value, previous);
  }}
}}

// Totals the sizes, skipping empty entries.
export const total{i} = (files: {{ size: number }}[]): number =>
  files.filter((f) => f.size > 0).reduce((n, f) => n + f.size * 1.5, 0x10);
'''

PY_BLOCK = '''class Store{i}:
    """Keeps at most `limit` items and reports changes."""

    def __init__(self, name: str, limit: int = 100) -> None:
        self.name = name
        self.limit = limit
        self.items: dict[str, object] = {{}}

    def set(self, key: str, value: object) -> None:
        if len(self.items) >= self.limit:
            raise ValueError(f"store {{self.name}} is full: {{key}}")
        previous = self.items.get(key)
        self.items[key] = value  # replace
        return previous


def total_{i}(files):
    return sum(f.size * 1.5 for f in files if f.size > 0) + 0x10

'''


def main():
    lang, lines, out = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    block = TS_BLOCK if lang == "ts" else PY_BLOCK
    parts, count, i = [], 0, 0
    while count < lines:
        text = block.format(i=i)
        parts.append(text)
        count += text.count("\n")
        i += 1
    body = "".join(parts).split("\n")[:lines]
    with open(out, "w", encoding="utf-8") as f:
        f.write("\n".join(body) + "\n")


if __name__ == "__main__":
    main()
