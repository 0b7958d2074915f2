import { describe, expect, it } from "vitest";
import { parseMarks, showMarks } from "../test/marks";
import {
  addCaret,
  addNextOccurrence,
  allOccurrences,
  deleteBackwardAtCursors,
  deleteForwardAtCursors,
  insertAtCursors,
  moveCursors,
  pasteAtCursors,
  typedOver,
  uniqueCursors,
  wordAt,
} from "./cursors";

type Op = (text: string, list: { anchor: number; head: number }[]) => { text: string; cursors: { anchor: number; head: number }[] };

const ops: Record<string, Op> = {
  "type x": (t, l) => insertAtCursors(t, l, "x"),
  Enter: (t, l) => insertAtCursors(t, l, "\n"),
  Backspace: deleteBackwardAtCursors,
  Delete: deleteForwardAtCursors,
  ArrowLeft: (t, l) => ({ text: t, cursors: moveCursors(t, l, -1, false) }),
  ArrowRight: (t, l) => ({ text: t, cursors: moveCursors(t, l, 1, false) }),
  "Shift+ArrowLeft": (t, l) => ({ text: t, cursors: moveCursors(t, l, -1, true) }),
  "paste XYZ": (t, l) => pasteAtCursors(t, l, "XYZ"),
  "paste 1\\r\\n2": (t, l) => pasteAtCursors(t, l, "1\r\n2"),
  "paste 1\\n2\\n3": (t, l) => pasteAtCursors(t, l, "1\n2\n3"),
  "Mod+D": (t, l) => ({ text: t, cursors: addNextOccurrence(t, l) }),
  "Mod+Shift+L": (t, l) => ({ text: t, cursors: allOccurrences(t, l) }),
};

describe("multi-cursor edits and moves", () => {
  it.each([
    ["a|bcde|fg", "type x", "ax|bcdex|fg"],
    ["[ab]c[de]", "type x", "x|cx|"],
    ["|abc|def", "Backspace", "|ab|def"],
    ["ab|c|", "Delete", "ab||"],
    ["a|b|c", "Enter", "a\n|b\n|c"],
    ["😀|x", "Backspace", "|x"], // a surrogate pair is one character
    ["x|😀", "Delete", "x|"],
    ["|a|b", "ArrowLeft", "|ab"], // carets that meet become one
    ["ab[cde]f", "ArrowLeft", "ab|cdef"],
    ["ab[cde]f", "ArrowRight", "abcde|f"],
    ["ab[cde]f", "Shift+ArrowLeft", "ab[cd]ef"],
    ["a|😀b", "ArrowRight", "a😀|b"],
    ["a😀|b", "ArrowLeft", "a|😀b"],
    ["ab|", "ArrowRight", "ab|"],
    ["|alpha beta gamma |delta", "paste XYZ", "XYZ|alpha beta gamma XYZ|delta"],
    ["a|b[cd]e", "paste 1\\r\\n2", "a1|b2|e"], // one line per cursor, top to bottom
    ["a|b[cd]e", "paste 1\\n2\\n3", "a1\n2\n3|b1\n2\n3|e"], // counts differ: the whole text at each
  ])("%j %s -> %j", (before, key, after) => {
    const { text, cursors } = parseMarks(before);
    const r = ops[key](text, cursors);
    expect(showMarks(r.text, r.cursors)).toBe(after);
  });

  it("removes text covered by two ranges once", () => {
    const r = insertAtCursors("abcdef", [{ anchor: 1, head: 4 }, { anchor: 2, head: 5 }], "x");
    expect(r).toEqual({ text: "axxf", cursors: [{ anchor: 2, head: 2 }, { anchor: 3, head: 3 }] });
  });

  it("gives the topmost cursor the first line whatever the list's order", () => {
    const r = pasteAtCursors("ab", [{ anchor: 2, head: 2 }, { anchor: 0, head: 0 }], "1\n2");
    expect(r).toEqual({ text: "1ab2", cursors: [{ anchor: 4, head: 4 }, { anchor: 1, head: 1 }] });
  });

  it("keeps each cursor at its place in the list", () => {
    const r = insertAtCursors("abcdefg", [{ anchor: 5, head: 5 }, { anchor: 1, head: 1 }], "x");
    expect(r).toEqual({ text: "axbcdexfg", cursors: [{ anchor: 7, head: 7 }, { anchor: 2, head: 2 }] });
  });
});

describe("what the text area typed over the last cursor's range", () => {
  it.each([
    ["an emoji at a caret", "ab cd", "ab c\u{1F600}d", 4, 4, "\u{1F600}"],
    ["a range deleted", "ab cd ab", "ab cd ", 6, 8, ""],
    ["a range replaced", "ab cd ab", "ab cd x", 6, 8, "x"],
    ["a change elsewhere", "ab cd ab", "b cd ab", 6, 8, null],
    ["a deletion before the caret", "ab cd", "ab d", 4, 4, null],
  ])("%s", (_, before, after, a, b, want) => {
    expect(typedOver(before, after, a, b)).toBe(want);
  });
});

describe("occurrences", () => {
  it.each([
    ["foo|_bar$1 + x", "[foo_bar$1] + x"],
    ["a | b", "a | b"], // no word: unchanged
    ["[ab] cab ab", "[ab] c[ab] ab"],
    ["[ab] c[ab] ab", "[ab] c[ab] [ab]"],
    ["[ab] c[ab] [ab]", "[ab] c[ab] [ab]"], // wraps to the first, which is already a cursor
  ])("Mod+D on %j gives %j", (before, after) => {
    const { text, cursors } = parseMarks(before);
    expect(showMarks(text, addNextOccurrence(text, cursors))).toBe(after);
  });

  it.each([
    ["[aa]aa", "[aa][aa]"],
    ["x fo|o foo xfoo", "x [foo] [foo] x[foo]"],
    ["a |  b", "a |  b"],
  ])("Mod+Shift+L on %j gives %j", (before, after) => {
    const { text, cursors } = parseMarks(before);
    expect(showMarks(text, allOccurrences(text, cursors))).toBe(after);
  });

  it.each([
    ["abc def", 3, { start: 0, end: 3, word: "abc" }],
    ["abc def", 4, { start: 4, end: 7, word: "def" }],
    ["a  b", 2, null],
    ["éé", 1, null], // only ASCII letters are word characters
    ["été", 2, { start: 1, end: 2, word: "t" }],
  ])("wordAt(%j, %i)", (text, o, w) => {
    expect(wordAt(text, o)).toEqual(w);
  });

  it("adds a caret once and drops repeated cursors", () => {
    const list = [{ anchor: 4, head: 4 }];
    expect(addCaret(list, 4)).toBe(list);
    expect(addCaret(list, 10)).toEqual([{ anchor: 4, head: 4 }, { anchor: 10, head: 10 }]);
    expect(uniqueCursors([{ anchor: 1, head: 2 }, { anchor: 2, head: 1 }, { anchor: 1, head: 2 }])).toEqual([
      { anchor: 1, head: 2 },
      { anchor: 2, head: 1 },
    ]);
  });
});
