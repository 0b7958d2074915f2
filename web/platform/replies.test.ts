// The reply guards against what the backend really sends: the headless driver answers each command.
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, mkdirSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { checked, replyGuards, type ReplyCommand } from "./replies";

const build = process.env.ZEL_BUILD_DIR ?? join(import.meta.dirname, "../../build");
const driver = join(build, "zelvora-desktop/zel-dispatch");
// Without a built backend (a page-only run) there is nothing to compare with; the test command builds it.
const haveDriver = existsSync(driver);
if (!haveDriver) console.warn(`reply guards not compared with the backend: no driver at ${driver} (scripts/build.sh builds it)`);

function replies(calls: [string, unknown][]): unknown[] {
  const input = calls.map(([cmd, args]) => `${cmd}\t${JSON.stringify(args)}`).join("\n") + "\n";
  const home = mkdtempSync(join(tmpdir(), "zel-replies-"));
  const out = execFileSync(driver, { input, encoding: "utf8", env: { ...process.env, HOME: home } });
  return out
    .split("\n")
    .filter((l) => l.startsWith("OK ") || l.startsWith("ERR "))
    .map((l) => {
      if (l.startsWith("ERR ")) throw new Error(l);
      return JSON.parse(l.slice(3));
    });
}

describe.skipIf(!haveDriver)("reply guards and the backend's replies", () => {
  const dir = mkdtempSync(join(tmpdir(), "zel-replies-dir-"));
  const file = join(dir, "a.py");
  writeFileSync(file, "import os\nx=1;\n");
  mkdirSync(join(dir, "sub"));
  // A name that is not UTF-8 is listed with its mark.
  writeFileSync(Buffer.concat([Buffer.from(join(dir, "caf")), Buffer.from([0xe9]), Buffer.from(".txt")]), "");
  const calls: [ReplyCommand, unknown][] = [
    ["core_info", {}],
    ["read_file", { path: file }],
    ["rehighlight", { path: file, text: "x = 1\n" }],
    ["analyze", { id: 1, path: file, text: "def (:\n", withDiagnostics: true, base: 0 }],
    ["analyze_fresh", { id: 1, path: file, text: "def (:\n", withDiagnostics: true, base: 0 }],
    ["ext_diagnostics", { path: join(dir, "a.txt"), text: "x" }],
    ["style_diags", { path: file, text: "x=1\n" }],
    ["fix_lints", { path: join(dir, "a.ts"), text: "let a = 1;;\n" }],
    ["format_document", { path: join(dir, "a.json"), text: '{"a":1}' }],
    ["convert", { op: "case.upper", text: "abc" }],
    ["list_dir", { path: dir }],
  ];
  const got = haveDriver ? replies(calls) : [];

  it.each(calls.map(([cmd], i) => [cmd, got[i]] as const))("%s passes its guard", (cmd, reply) => {
    expect(() => checked(cmd, reply)).not.toThrow();
  });

  it("every command with a guard is called here", () => {
    expect(calls.map(([cmd]) => cmd).sort()).toEqual(Object.keys(replyGuards).sort());
  });

  it("an edit's changed rows pass the analyze guard", () => {
    const [whole, changed] = replies([
      ["analyze", { id: 2, path: file, text: "x = 1\ny = 2\n", withDiagnostics: true, base: 0 }],
      ["analyze", { id: 2, path: file, text: "x = 1\ny = 22\n", withDiagnostics: true, base: 1 }],
    ]) as Record<string, unknown>[];
    expect([whole.revision, "change" in changed]).toEqual([1, true]);
    expect(() => checked("analyze", changed)).not.toThrow();
  });

  it("a renamed key in a reply is refused", () => {
    const entries = got[calls.findIndex(([c]) => c === "list_dir")] as Record<string, unknown>[];
    expect(entries.length).toBeGreaterThan(0);
    const renamed = entries.map(({ is_dir, ...rest }) => ({ ...rest, isDir: is_dir }));
    expect(replyGuards.list_dir(renamed)).toBe(false);
  });
});
