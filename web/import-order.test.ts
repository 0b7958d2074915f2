// The page's folders import in one direction only, and no module reaches itself again through its
// imports (dynamic ones included). ARCHITECTURE.md states the order.
import { existsSync, readdirSync, readFileSync, statSync } from "node:fs";
import { join, posix, relative } from "node:path";
import ts from "typescript";
import { describe, expect, it } from "vitest";

/** Lowest first: a folder may import its own modules and those of the folders before it. */
const FOLDERS = ["editor", "platform", "tools", "workbench"] as const;

type Sources = Map<string, string>;

function readSources(root: string): Sources {
  const sources: Sources = new Map();
  const walk = (dir: string) => {
    for (const name of readdirSync(dir)) {
      const path = join(dir, name);
      if (statSync(path).isDirectory()) walk(path);
      else if (/\.tsx?$/.test(name)) sources.set(relative(root, path).split("\\").join("/"), readFileSync(path, "utf8"));
    }
  };
  for (const folder of FOLDERS) if (existsSync(join(root, folder))) walk(join(root, folder));
  return sources;
}

/** Each module's imports of other modules of the page, resolved to their paths; packages and style sheets left out. */
function importGraph(sources: Sources): Map<string, string[]> {
  const graph = new Map<string, string[]>();
  for (const [file, text] of sources) {
    const targets: string[] = [];
    for (const { fileName } of ts.preProcessFile(text, true, true).importedFiles) {
      if (!fileName.startsWith(".")) continue;
      const base = posix.join(posix.dirname(file), fileName);
      const found = [base, `${base}.ts`, `${base}.tsx`, `${base}/index.ts`].find((c) => sources.has(c));
      if (found) targets.push(found);
    }
    graph.set(file, targets);
  }
  return graph;
}

const folderOf = (file: string) => FOLDERS.indexOf(file.split("/")[0] as (typeof FOLDERS)[number]);

function againstTheDirection(graph: Map<string, string[]>): string[] {
  const wrong: string[] = [];
  for (const [file, targets] of graph)
    for (const target of targets) if (folderOf(target) > folderOf(file)) wrong.push(`${file} -> ${target}`);
  return wrong;
}

/** Every loop of imports, each as the modules it passes (strongly connected components of two or more, or a self-import). */
function loops(graph: Map<string, string[]>): string[][] {
  const index = new Map<string, number>();
  const low = new Map<string, number>();
  const stack: string[] = [];
  const onStack = new Set<string>();
  const found: string[][] = [];
  const visit = (v: string) => {
    index.set(v, index.size);
    low.set(v, index.get(v)!);
    stack.push(v);
    onStack.add(v);
    for (const w of graph.get(v) ?? []) {
      if (!index.has(w)) {
        visit(w);
        low.set(v, Math.min(low.get(v)!, low.get(w)!));
      } else if (onStack.has(w)) low.set(v, Math.min(low.get(v)!, index.get(w)!));
    }
    if (low.get(v) !== index.get(v)) return;
    const component: string[] = [];
    let w: string;
    do {
      w = stack.pop()!;
      onStack.delete(w);
      component.push(w);
    } while (w !== v);
    if (component.length > 1 || (graph.get(v) ?? []).includes(v)) found.push(component.sort());
  };
  for (const v of graph.keys()) if (!index.has(v)) visit(v);
  return found;
}

describe("the page's imports", () => {
  const sources = readSources(import.meta.dirname);
  const graph = importGraph(sources);

  it("were all read", () => {
    // A wrong root would pass both checks below with nothing to check.
    for (const file of ["editor/Editor.tsx", "platform/shell.ts", "platform/window.ts", "platform/webview.ts", "workbench/App.tsx"])
      expect(sources.has(file), file).toBe(true);
    expect(graph.get("workbench/App.tsx")).toContain("editor/EditorArea.tsx");
  });

  it("follow the folders' order", () => {
    expect(againstTheDirection(graph)).toEqual([]);
  });

  it("form no loop", () => {
    expect(loops(graph)).toEqual([]);
  });

  it("are all watched by the program's build", () => {
    // A folder left out of the build's list would leave its changes out of the built page.
    const cmake = readFileSync(join(import.meta.dirname, "../zelvora-desktop/app/CMakeLists.txt"), "utf8");
    const watched = /foreach\(sub ([^)]*)\)/.exec(cmake)?.[1].split(/\s+/) ?? [];
    expect(watched).toEqual(expect.arrayContaining([...FOLDERS]));
  });
});

describe("the import checks", () => {
  // Each fixture holds one fault that must be seen, or none.
  const cases: { name: string; files: Record<string, string>; wrong: string[]; loops: string[][] }[] = [
    {
      name: "the editor importing the workbench",
      files: { "editor/a.ts": 'import { b } from "../workbench/b";', "workbench/b.ts": "export const b = 1;" },
      wrong: ["editor/a.ts -> workbench/b.ts"],
      loops: [],
    },
    {
      name: "a type-only import against the order",
      files: { "platform/a.ts": 'import type { B } from "../tools/b/b";', "tools/b/b.ts": "export type B = 1;" },
      wrong: ["platform/a.ts -> tools/b/b.ts"],
      loops: [],
    },
    {
      name: "a loop closed by a dynamic import",
      files: {
        "platform/a.ts": 'export const load = () => import("./b");',
        "platform/b.ts": 'import { load } from "./a";\nexport { load };',
      },
      wrong: [],
      loops: [["platform/a.ts", "platform/b.ts"]],
    },
    {
      name: "a loop through three modules, one a re-export",
      files: {
        "tools/a.tsx": 'import { b } from "./b";',
        "tools/b.ts": 'export * from "./c";\nexport const b = 1;',
        "tools/c.ts": 'import "./a";',
      },
      wrong: [],
      loops: [["tools/a.tsx", "tools/b.ts", "tools/c.ts"]],
    },
    {
      name: "import texts in comments and strings, and imports down the order",
      files: {
        "workbench/a.ts": '// import("../tools/b")\nconst s = "import { x } from \'./a\'";\nimport { e } from "../editor/e";',
        "tools/b.ts": "export const b = 1;",
        "editor/e.ts": "export const e = 1;",
      },
      wrong: [],
      loops: [],
    },
  ];
  it.each(cases)("see $name", ({ files, wrong, loops: expected }) => {
    const graph = importGraph(new Map(Object.entries(files)));
    expect(againstTheDirection(graph)).toEqual(wrong);
    expect(loops(graph)).toEqual(expected);
  });
});
