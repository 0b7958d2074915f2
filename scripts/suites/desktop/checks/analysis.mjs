// The active document's analysis, Fix Lint Issues and Format Document in the real window, against
// the real backend and the page's own TypeScript service.
import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { assertEq, settle, until } from "../driver.mjs";
import { clickOn, hook, hooksReady } from "../page.mjs";

const activeTab = (drv) =>
  drv.evaluate(`const T = window.__zelvoraTest; const id = await T.run("activeId");
    const t = (await T.run("tabs")).find((x) => x.id === id);
    return { path: t.path, text: t.text, diagnostics: t.diagnostics ?? null };`);

/** Writes a file under the program's home and opens it through the page's own open path. */
async function open(drv, name, text) {
  await hooksReady(drv);
  const dir = join(drv.home, "work");
  mkdirSync(dir, { recursive: true });
  const path = join(dir, name);
  writeFileSync(path, text);
  await hook(drv, "openPath", path);
  await until(`${name} active`, async () => (await activeTab(drv)).path === path);
  return path;
}

/** Types at the end of the document as a user does. */
async function typeAtEnd(drv, chars) {
  const r = await drv.evaluate(`const b = document.querySelector(".ed-ta").getBoundingClientRect(); return [b.x + 200, b.y + 60];`);
  await drv.click(r[0], r[1]);
  await drv.press("End", ["Control"]);
  for (const c of chars) await drv.press(c);
}

/** The toast shows `want` (it is drawn a moment after the action ends). */
async function expectToast(drv, want, what) {
  const read = () => drv.evaluate(`return document.querySelector(".toast")?.textContent ?? null`);
  const got = await until(`the toast`, async () => (await read()) === want && want, 3000).catch(read);
  assertEq(got, want, `${what}: toast`);
}
const squiggles = (drv) => drv.evaluate(`return [...document.querySelectorAll(".ed-diag .diag-err")].map((e) => e.textContent)`);

function installed(program) {
  try {
    execFileSync("sh", ["-c", `command -v ${program}`]);
    return true;
  } catch {
    return false;
  }
}

// The class the colour layer gives each role, as the page's own table says.
const ROLE_CLASS = Object.fromEntries(
  [...readFileSync(join(import.meta.dirname, "../../../../web/editor/segments.ts"), "utf8").matchAll(/^\s+(\w+): "(r-[\w-]+)",$/gm)].map((m) => [m[1], m[2]]),
);

/** A TypeScript file of `lines` lines: classes with strings, comments, numbers and templates. */
function largeTypeScript(lines) {
  const out = [];
  for (let i = 0; out.length < lines; i++) {
    out.push(`export class Item${i} {`, `  private name = "item ${i}"; // note ${i}`, `  get(key: string): number {`,
      `    return this.items.get(key) ?? ${i} + \`${i}\`.length;`, `  }`, `}`);
  }
  return out.slice(0, lines).join("\n") + "\n";
}

/**
 * The active tab's text and plan beside a fresh analysis of that text, and the colour layer's
 * drawn lines (the gutter's numbers beside each line's pieces).
 */
const colours = (drv) =>
  drv.evaluate(`const T = window.__zelvoraTest; const id = await T.run("activeId");
    const tab = (await T.run("tabs")).find((x) => x.id === id);
    const S = window.__ZELVORA_SHELL__;
    const r = await S.invoke("analyze", { id: 987654322, path: "fresh.ts", text: tab.text, withDiagnostics: false });
    await S.invoke("analyze_drop", { id: 987654322 });
    const numbers = [...document.querySelectorAll(".ed-gutter-inner .ed-ln")].map((e) => Number(e.textContent));
    const lines = [...document.querySelectorAll(".ed-hl .ed-lc > .ed-l")].map((l) =>
      [...l.children].filter((p) => p.textContent !== "").map((p) => [p.className, p.textContent]));
    return { text: tab.text, plan: tab.plan, fresh: r.plan, numbers, lines };`);

/** Where the tab's plan or the drawn lines differ from the fresh analysis, or null. */
function colourDifference(c) {
  const rows = c.fresh.rows;
  if (c.plan.total_lines !== c.fresh.total_lines || c.plan.rows.length !== rows.length) return `rows ${c.plan.rows.length} of ${rows.length}`;
  // Each row as its number and pieces, whatever order a shell gives an object's keys in.
  const row = (r) => JSON.stringify([r.line, r.spans.map((s) => [s.role, s.text])]);
  for (let i = 0; i < rows.length; i++) {
    if (row(c.plan.rows[i]) !== row(rows[i])) return `row ${i}: ${row(c.plan.rows[i])} for ${row(rows[i])}`;
  }
  if (c.numbers.length !== c.lines.length || c.lines.length === 0) return `${c.lines.length} lines drawn beside ${c.numbers.length} numbers`;
  for (let k = 0; k < c.lines.length; k++) {
    const want = rows[c.numbers[k] - 1].spans.filter((s) => s.text !== "").map((s) => [ROLE_CLASS[s.role], s.text]);
    if (JSON.stringify(c.lines[k]) !== JSON.stringify(want)) return `line ${c.numbers[k]} drawn ${JSON.stringify(c.lines[k])} for ${JSON.stringify(want)}`;
  }
  return null;
}

const ACTIONS = {
  fix: async (drv) => {
    await clickOn(drv, ".menubar .menu", "Format");
    await clickOn(drv, ".menu-item > span", "Fix Lint Issues");
  },
  format: (drv) => drv.press("F", ["Shift", "Alt"]),
};

/** Runs an action as a user does, checks its text and toast, then one Mod+Z restores the text. */
async function oneStep(drv, action, name, text, want, wantToast) {
  await open(drv, name, text);
  await ACTIONS[action](drv);
  await expectToast(drv, wantToast, name);
  // The toast may still be the one of an earlier file with the same text: the edit may come after.
  await until(`${name}: the text`, async () => (await activeTab(drv)).text === want, 3000).catch(() => {});
  assertEq((await activeTab(drv)).text, want, `${name}: text`);
  await drv.press("z", ["Control"]);
  await until(`${name}: the text after one undo`, async () => (await activeTab(drv)).text === text);
}

export const checks = [
  { name: "an edit of a Python file gets the linter's finding only after the second stage", run: async (drv) => {
    await open(drv, "style.py", "x=1\n");
    assertEq((await activeTab(drv)).diagnostics, null, "findings of a file just opened");
    const t0 = Date.now();
    await typeAtEnd(drv, "y");
    await until("the E225 finding", async () => (await activeTab(drv)).diagnostics?.some((d) => d.message.startsWith("E225:")));
    // 140 ms to the first stage, 400 more to the second.
    const waited = Date.now() - t0;
    if (waited < 540) throw new Error(`the finding came ${waited} ms after the edit`);
    await until("its squiggle", async () => (await squiggles(drv)).includes("="));
  } },
  { name: "findings on lines with emoji and CJK are drawn under the characters they name", run: async (drv) => {
    // Each backend reader in turn: the Python linter and syntax errors, the JavaScript linter,
    // shellcheck (characters) and clang (bytes). go vet, bytes too, needs minutes to fill a fresh
    // build cache: its reader is checked with the backend's tests.
    const cases = [
      ["wide.py", 's = "😀😀你"; x=1', ["E702", "E225"], [";", "="]],
      ["bad.py", 's = "😀你"; f(1 2)', ["invalid-syntax"], ["2"]],
      ["wide.js", 'const 名 = "😀你"; debugger;', ["noDebugger"], ["debugger;"]],
      ...(installed("shellcheck") ? [["wide.sh", '#!/bin/sh\nx="😀你"; echo $y', ["SC2154"], ["$y"]]] : []),
      ...(installed("clang") ? [["wide.c", 'int f(void) { const char *s = "😀你"; return y; }', ["use of undeclared"], ["y"]]] : []),
    ];
    for (const [name, text, codes, want] of cases) {
      await open(drv, name, text);
      await typeAtEnd(drv, ["Enter"]);
      const shown = () => drv.evaluate(`const T = window.__zelvoraTest; const id = await T.run("activeId");
        const t = (await T.run("tabs")).find((x) => x.id === id);
        const found = [...(t.diagnostics ?? []), ...(t.styleDiags ?? [])];
        return { found: args[0].filter((c) => found.some((d) => d.message.startsWith(c))),
          drawn: [...document.querySelectorAll(".ed-diag .diag-err")].map((e) => e.textContent) };`, codes);
      const got = await until(`${name}: its findings`, async () => {
        const s = await shown();
        return s.found.length === codes.length && want.every((w) => s.drawn.includes(w)) && s;
      }, 30000).catch(shown);
      assertEq(want.filter((w) => got.drawn.includes(w)), want, `${name}: the characters under the squiggles (${got.drawn.join("|")}; findings ${got.found.join(", ")})`);
    }
  } },
  { name: "a type error typed in a TypeScript file is marked by the page's service", run: async (drv) => {
    await open(drv, "types.ts", "let n: number = 1;\n");
    await typeAtEnd(drv, "n='x';");
    // Pauses while typing may show findings of the text typed so far.
    const want = "Type 'string' is not assignable to type 'number'.";
    const messages = async () => (await activeTab(drv)).diagnostics?.map((d) => d.message).join("|");
    const found = await until("the type error", async () => (await messages()) === want && want).catch(messages);
    assertEq(found, want, "findings");
    await until("its squiggle", async () => (await squiggles(drv)).includes("n"));
    // The plan still comes from the backend.
    await until("the keyword colour", () => drv.evaluate(`return document.querySelector(".ed-hl .r-kw")?.textContent === "let"`));
  } },
  { name: "colours typed into a Python file are a fresh parse's once typing pauses, however they were typed", run: async (drv) => {
    // The second text's incremental parse recovers from its errors otherwise than a fresh parse:
    // it made the later `def` a keyword and a comment of the rest.
    const first = "def yiq_to_rgb(y, i, q):\n    if g < 0.0:\n    s = '''\nf{\\#)' 0.0\ndef rgb_to_hsv(r, g, b):\n    s ]# note = rangec / maxc";
    const second = first.replace("note = ", "note '= ");
    const lastRow = (t) => drv.evaluate(`const T = window.__zelvoraTest; const id = await T.run("activeId");
      const tab = (await T.run("tabs")).find((x) => x.id === id);
      return tab.text === args[0] && tab.plan.rows.at(-1)?.spans.map((s) => s.text).join("")`, t);
    await open(drv, "recover.py", first + "#");
    await typeAtEnd(drv, ["Backspace"]);
    // The first text's own analysis, so that the second is parsed as an edit of it.
    await until("the first text's analysis", async () => (await lastRow(first)) === first.split("\n").at(-1));
    for (let i = 0; i < "= rangec / maxc".length; i++) await drv.press("ArrowLeft");
    await drv.press("'");
    await until("the second text", async () => (await activeTab(drv)).text === second);
    const fresh = await drv.evaluate(`const S = window.__ZELVORA_SHELL__;
      const r = await S.invoke("analyze", { id: 987654321, path: "fresh.py", text: args[0], withDiagnostics: true });
      await S.invoke("analyze_drop", { id: 987654321 });
      return r.plan;`, second);
    const keywords = (plan) => plan.rows.flatMap((r) => r.spans.filter((s) => s.role === "keyword").map((s) => s.text));
    const shown = () => drv.evaluate(`const T = window.__zelvoraTest; const id = await T.run("activeId");
      const tab = (await T.run("tabs")).find((x) => x.id === id);
      return { plan: tab.plan, drawn: [...document.querySelectorAll(".ed-hl .ed-lc .r-kw")].map((e) => e.textContent) };`);
    const same = (got) => JSON.stringify(got.plan) === JSON.stringify(fresh) && JSON.stringify(got.drawn) === JSON.stringify(keywords(fresh));
    const got = await until("the fresh parse's colours", async () => { const g = await shown(); return same(g) && g; }).catch(shown);
    assertEq(got.drawn, keywords(fresh), "the keywords drawn");
    assertEq(JSON.stringify(got.plan), JSON.stringify(fresh), "the plan");
  } },
  { name: "colours typed into a large TypeScript file are a fresh analysis's after each burst of edits", run: async (drv) => {
    const text = largeTypeScript(5000);
    await open(drv, "large.ts", text);
    await until("the file's colours", () => drv.evaluate(`return !!document.querySelector(".ed-hl .r-kw")`), 60000);
    // Into the string of a line in the middle, the caret put there as a click would.
    const at = text.indexOf('"item 2500"') + 5;
    await drv.evaluate(`const ta = document.querySelector(".ed-ta"); ta.focus(); ta.setSelectionRange(args[0], args[0]); return true;`, at);
    await drv.press("ArrowRight");
    await drv.press("ArrowLeft");
    // Bursts that change one line, open a string, a comment or a template over every line below
    // and close them again, with pauses shorter and longer than the analysis waits.
    const bursts = [
      ["a", "b", "c"], ["Backspace"], ['"'], ["x", "Backspace"], ['"'], ["Enter", "/", "*"], ["z"], ["*", "/"],
      ["Backspace", "Backspace"], ["`"], ["Enter", "q"], ["`"], ["Backspace", "Backspace", "Backspace", "Backspace"],
    ];
    const pauses = [0, 60, 250, 0, 700, 30];
    let typed = 0;
    for (const [b, keys] of bursts.entries()) {
      for (const key of keys) {
        await drv.press(key);
        await settle(pauses[typed++ % pauses.length]);
      }
      let last = null;
      const got = await until(`the colours after burst ${b}`, async () => {
        last = await colours(drv);
        return colourDifference(last) === null;
      }, 30000).catch(() => false);
      if (!got) throw new Error(`after burst ${b} (${JSON.stringify(keys)}): ${last ? colourDifference(last) : "no colours"}`);
    }
  } },
  // Regression: this text held the program's thread for half a minute in the built-in formatter.
  { name: "Format Document on Markdown the formatter would take too long on leaves it and says so", run: async (drv) => {
    const stars = "*".repeat(200000);
    const text = `${stars}x${stars}\n`;
    await open(drv, "slow.md", text);
    await ACTIONS.format(drv);
    await expectToast(drv, "Format failed — this text takes too long to format (over 3 s); it is left unchanged", "slow.md");
    assertEq((await activeTab(drv)).text === text, true, "the text unchanged");
  } },
  { name: "Fix Lint Issues goes through the page and the backend as one undo step", run: async (drv) => {
    await oneStep(drv, "fix", "fix.ts", 'import { a } from "./a";\nimport { b } from "./b";\nlet c = a;\nexport { c };\n',
      'import { a } from "./a";\nconst c = a;\nexport { c };\n', "Fixed 2 lint issues");
    await oneStep(drv, "fix", "fix.py", "import os\nx=1\n", "import os\nx = 1\n", "Fixed 1 lint issue");
    await open(drv, "notes.md", "# a\n");
    await ACTIONS.fix(drv);
    await expectToast(drv, "No lint fixer for Markdown", "notes.md");
  } },
  { name: "Format Document goes through the backend's formatters as one undo step", run: async (drv) => {
    const pretty = '{\n  "a": [\n    1,\n    2\n  ]\n}\n';
    await oneStep(drv, "format", "data.json", '{"a":[1,2]}', pretty, "Formatted with json");
    await open(drv, "pretty.json", pretty);
    await ACTIONS.format(drv);
    await expectToast(drv, "Already formatted (json)", "pretty.json");
    const ruff = installed("ruff");
    await oneStep(drv, "format", "fmt.py", "x=1   \n\n\n", ruff ? "x = 1\n" : "x=1\n", `Formatted with ${ruff ? "ruff" : "tidy"}`);
    const prettier = installed("prettier");
    await oneStep(drv, "format", "fmt.ts", "let  a = 1  \n\n", prettier ? "let a = 1;\n" : "let  a = 1\n", `Formatted with ${prettier ? "prettier" : "tidy"}`);
  } },
  // Last: its program's rustup has no toolchain.
  { name: "a Rust syntax error stays marked while rustc cannot run (rustup without a default toolchain)",
    // A rustup of no toolchains: rustc starts, says so and exits 1.
    start: { env: { RUSTUP_HOME: mkdtempSync(join(process.env.HOME, "no-toolchains-")), RUSTUP_TOOLCHAIN: undefined } },
    run: async (drv) => {
      await open(drv, "broken.rs", "fn main() {\n    let x = ;\n}\n");
      await typeAtEnd(drv, ["Enter"]);
      const marked = await until("the syntax error's squiggle", async () => {
        const s = await squiggles(drv);
        return s.length > 0 && s;
      });
      // rustc's run follows 400 ms after the analysis, and fails at once.
      await settle(3000);
      assertEq(await squiggles(drv), marked, "the squiggles once rustc's run is over");
    } },
];
