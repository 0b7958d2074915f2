import { describe, expect, it } from "vitest";
import { buildFindPattern, escapeRegExp, findMatches, replaceAllMatches, replaceMatch, replacedToast, type FindOptions } from "./find";

const opts = (flags = ""): FindOptions => ({
  regex: flags.includes("r"),
  caseSensitive: flags.includes("c"),
  wholeWord: flags.includes("w"),
});
const spans = (text: string, query: string, flags = "") =>
  findMatches(text, query, opts(flags)).matches.map((m) => text.slice(m.start, m.end));

describe("findMatches", () => {
  it.each([
    ["a.b axb", "a.b", "", ["a.b"]],
    ["a.b axb", "a.b", "r", ["a.b", "axb"]],
    ["a cat. concat cat_x", "cat", "w", ["cat"]],
    ["x.y .y", ".y", "w", [".y"]], // \b before a non-word character needs a word character before it
    ["Foo foo FOO", "foo", "", ["Foo", "foo", "FOO"]],
    ["Foo foo FOO", "foo", "c", ["foo"]],
    ["ab\nab", "^", "r", [""]], // no multi-line flag: once, at the start
    ["ab\nab", "ab$", "r", ["ab"]],
    ["aaaa", "aa", "", ["aa", "aa"]],
    ["abc", "x*", "r", ["", "", "", ""]], // empty matches advance one unit
    ["cat|dog", "cat|dog", "rw", ["cat", "dog"]],
  ])("%j / %j / %s", (text, query, flags, found) => {
    expect(spans(text, query, flags)).toEqual(found);
  });

  // 😀 is the pair \uD83D\uDE00: a match holds whole characters, an empty one never stands between the halves.
  it.each([
    ["a😀b", "x*", ["", "", "", ""], [0, 1, 3, 4]],
    ["😀😀", "(?=\\uDE00)", [], []],
    ["a😀b", "\\uD83D", ["😀"], [1]],
    ["a😀b", "\\uDE00", ["😀"], [1]],
    ["😀😀", ".", ["😀", "😀"], [0, 2]],
    // The widened first match takes the half the second would have begun with.
    ["a😀b", "a\\uD83D|\\uDE00b", ["a😀"], [0]],
  ])("in %j, %j matches whole characters", (text, query, found, starts) => {
    const { matches } = findMatches(text, query, opts("r"));
    expect(matches.map((m) => text.slice(m.start, m.end))).toEqual(found);
    expect(matches.map((m) => m.start)).toEqual(starts);
  });

  it("leaves no lone surrogate after Replace All", () => {
    expect(replaceAllMatches("a😀b\n", "x*", "-", opts("r")).text).toBe("-a-😀-b-\n-");
    expect(replaceAllMatches("a😀b", "\\uD83D", "-", opts("r")).text).toBe("a-b");
  });

  it("reports an invalid pattern and an empty query", () => {
    expect(findMatches("(", "(", opts("r"))).toEqual({ matches: [], error: "invalid regex" });
    expect(findMatches("abc", "", opts("r"))).toEqual({ matches: [], error: null });
    expect(buildFindPattern("(", opts())).not.toBeNull();
  });

  it("stops after 200,001 matches, and a second replace-all takes the rest", () => {
    const text = "a".repeat(250_000);
    expect(findMatches(text, "a", opts()).matches.length).toBe(200_001);
    const once = replaceAllMatches(text, "a", "b", opts());
    expect(once.count).toBe(200_001);
    const twice = replaceAllMatches(once.text, "a", "b", opts());
    expect(twice.count).toBe(49_999);
    expect(twice.text).toBe("b".repeat(250_000));
  }, 60_000);
});

describe("replacement", () => {
  it.each([
    ["x1 y2", "(\\d)", "$1", "r", "x$1 y$1", 2], // inserted literally
    ["a-b-c", "-", "", "", "abc", 2],
    ["abc", "z", "q", "", "abc", 0],
    ["a(b", "(", "q", "r", "a(b", 0],
  ])("%j: %j -> %j", (text, q, r, flags, out, count) => {
    expect(replaceAllMatches(text, q, r, opts(flags))).toEqual({ text: out, count });
  });

  it("replaces one match and words the toast", () => {
    expect(replaceMatch("hello", { start: 1, end: 3 }, "EE")).toBe("hEElo");
    expect([1, 3].map(replacedToast)).toEqual(["Replaced 1 occurrence", "Replaced 3 occurrences"]);
    expect(escapeRegExp(".*+?^${}()|[]\\")).toBe("\\.\\*\\+\\?\\^\\$\\{\\}\\(\\)\\|\\[\\]\\\\");
  });
});
