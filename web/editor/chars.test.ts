import { describe, expect, it } from "vitest";
import { caretIn, isOneChar, wholeSelection } from "./chars";

const E = "\u{1F600}";

describe("selections of whole characters", () => {
  it.each([
    ["a caret between the halves goes after the character", `a${E}b`, 2, 2, [3, 3]],
    ["a caret before or after a character stays", `a${E}b`, 1, 1, [1, 1]],
    ["a caret past the end is the end", `a${E}`, 9, 9, [3, 3]],
    ["a negative caret is the start", `${E}`, -1, -1, [0, 0]],
    ["a range's end between the halves takes the whole character", `a${E}\nb`, 0, 2, [0, 3]],
    ["a range's start between the halves takes the whole character", `${E}${E}x`, 3, 5, [2, 5]],
    ["a range from the middle of a character takes it whole", `a${E}b`, 2, 3, [1, 3]],
    ["a range of halves of two characters takes both", `${E}${E}`, 1, 3, [0, 4]],
    ["half of a character alone (a lone surrogate) is left as it is", "a\uD83Db", 2, 2, [2, 2]],
  ])("%s", (_, text, start, end, want) => {
    expect(wholeSelection(text, start, end)).toEqual(want);
  });

  it("keeps a stored caret within the text it stands in", () => {
    expect([caretIn("ab", 7), caretIn(`${E}z`, 1), caretIn("", 3), caretIn(`${E}`, 2)]).toEqual([2, 2, 0, 2]);
  });
});

describe("one character", () => {
  it.each([
    ["a", true],
    [E, true],
    ["\uD83D", true],
    [`${E}${E}`, false],
    ["\uDE00\uD83D", false],
    ["ab", false],
    ["Enter", false],
    ["", false],
  ])("%j: %s", (key, want) => {
    expect(isOneChar(key)).toBe(want);
  });
});
