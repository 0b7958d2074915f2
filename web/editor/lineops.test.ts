import { describe, expect, it } from "vitest";
import { parseMarks, showMarks } from "../test/marks";
import {
  deleteLine,
  dragText,
  duplicateLine,
  indentLines,
  insertIndent,
  lineCommentToken,
  moveLine,
  toggleLineComment,
} from "./lineops";

/** Runs a command on a marked text (one caret or range) and shows the result the same way. */
function run(marked: string, cmd: (text: string, a: number, h: number) => { text: string; start?: number; end?: number; caret?: number } | null) {
  const { text, cursors } = parseMarks(marked);
  const { anchor, head } = cursors[0];
  const r = cmd(text, Math.min(anchor, head), Math.max(anchor, head));
  if (!r) return null;
  if (r.caret !== undefined) return showMarks(r.text, [{ anchor: r.caret, head: r.caret }]);
  return showMarks(r.text, [{ anchor: r.start!, head: r.end! }]);
}

describe("lineCommentToken", () => {
  it.each([
    ["a.ts", "//"],
    ["/src/x/Main.JAVA", "//"],
    ["C:\\work\\lib.c++", "//"],
    ["s.sass", "//"],
    ["p.pyi", "#"],
    ["ci.yml", "#"],
    ["q.SQL", "--"],
    ["a.json", null],
    ["style.css", null],
    ["notes.txt", null],
    ["Makefile", null],
    ["dir.ts/readme", null], // the extension is that of the last path component
  ])("%s -> %s", (name, token) => {
    expect(lineCommentToken(name)).toBe(token);
  });
});

describe("toggleLineComment", () => {
  const toggle = (token: string) => (t: string, a: number, h: number) => toggleLineComment(t, a, h, token);
  it.each([
    ["//", "[  a\n\n  b]", "  /[/ a\n\n  // b]"], // start moves by the first line's change, end by the total
    ["//", "  /[/ a\n\n  // b]", "[  a\n\n  b]"],
    ["//", "[x\n  // a]", "// [x\n  // // a]"],
    ["//", "[  \n\n]", null],
    ["#", "a|b\nc", "# a|b\nc"],
    ["#", "#a|b", "a|b"], // a bare token is removed too
    ["//", "[a\nb\n]c", "// [a\n// b\n]c"], // a selection ending at a line start does not take that line
    ["--", "x\n  -- y|", "x\n  y|"],
  ])("%s %j -> %j", (token, before, after) => {
    expect(run(before, toggle(token))).toBe(after);
  });
});

describe("move, duplicate and delete lines", () => {
  const down = (t: string, _a: number, h: number) => moveLine(t, h, true);
  const up = (t: string, _a: number, h: number) => moveLine(t, h, false);
  const dup = (t: string, _a: number, h: number) => duplicateLine(t, h);
  const del = (t: string, _a: number, h: number) => deleteLine(t, h);
  it.each([
    ["down", down, "o|ne\ntwo\nthree", "two\no|ne\nthree"],
    ["down on the last line", down, "one\nt|wo", null],
    ["up on the first line", up, "o|ne\ntwo", null],
    ["up below an empty line", up, "\nab|c", "ab|c\n"],
    ["up", up, "one\ntwo\nth|ree", "one\nth|ree\ntwo"],
    ["duplicate", dup, "one\nt|wo\nthree", "one\ntwo\nt|wo\nthree"],
    ["delete the last line", del, "one\ntwo\nthre|e", "one\ntwo|"],
    ["delete the only line", del, "ab|c", "|"],
    ["delete an empty first line", del, "|\nabc", "|abc"],
    ["delete keeps the column", del, "abc|def\nxy\nz", "xy|\nz"],
    ["moves the line that holds the selection's end", down, "[one\n]two\nx", "one\nx\n|two"],
  ])("%s", (_n, cmd, before, after) => {
    expect(run(before, cmd)).toBe(after);
  });
});

describe("indentation", () => {
  const indent = (t: string, a: number, h: number) => indentLines(t, a, h, false);
  const outdent = (t: string, a: number, h: number) => indentLines(t, a, h, true);
  it.each([
    ["Tab at a caret", insertIndent, "abc| def", "abc  | def"],
    ["Tab over a one-line selection", insertIndent, "a[bc]d", "a  |d"],
    ["Tab over two lines", indent, "[ab\ncd]", "  [ab\n  cd]"],
    ["Tab leaves empty lines and an empty first line", indent, "[\nab\n  ]", "[\n  ab\n    ]"],
    ["Shift+Tab removes a tab or up to two spaces", outdent, "[  ab\n\tcd\n   ef]", "[ab\ncd\n ef]"],
    ["Shift+Tab at a caret outdents its line", outdent, "    a|b", "  a|b"],
    ["Shift+Tab with nothing to remove", outdent, "a|b", null],
    ["Shift+Tab keeps the start inside the block", outdent, "x\n [ a\nb]", "x\n[a\nb]"],
  ])("%s", (_n, cmd, before, after) => {
    expect(run(before, cmd)).toBe(after);
  });
});

describe("dragText", () => {
  it.each([
    ["hello world", 0, 5, 11, false, { text: " worldhello", start: 6, end: 11 }],
    ["hello world", 0, 5, 6, true, { text: "hello helloworld", start: 6, end: 11 }],
    ["hello world", 0, 5, 3, false, null],
    ["hello world", 0, 5, 5, false, null],
    ["hello world", 6, 11, 0, false, { text: "worldhello ", start: 0, end: 5 }],
    ["hello world", 3, 3, 0, false, null],
    ["hello", 0, 2, 99, true, { text: "hellohe", start: 5, end: 7 }],
  ])("%j [%i,%i) to %i copy=%s", (text, s, e, d, copy, r) => {
    expect(dragText(text, s, e, d, copy)).toEqual(r);
  });
});
