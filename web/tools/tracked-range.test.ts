import { describe, expect, it } from "vitest";
import { mapRange, TrackedRange, type Span } from "./tracked-range";

const span = (start: number, end: number): Span => ({ start, end });
const caret = (at: number) => span(at, at);

describe("mapRange", () => {
  // The range is "bb" at 4-6 of "aaa bb ccc".
  const r = span(4, 6);
  it.each([
    ["an insertion before it", "Xaaa bb ccc", span(5, 7)],
    ["an insertion right before it", "aaa Xbb ccc", span(5, 7)],
    ["an insertion right after it", "aaa bbX ccc", r],
    ["an insertion after it", "aaa bb cccX", r],
    ["a deletion before it", "aa bb ccc", span(3, 5)],
    ["a deletion right before it", "aaabb ccc", span(3, 5)],
    ["a replacement before it", "xyzzy bb ccc", span(6, 8)],
    ["a deletion after it", "aaa bbccc", r],
    ["an insertion inside it", "aaa bXb ccc", null],
    ["a deletion of part of it", "aaa b ccc", null],
    ["a replacement across its start", "aaXb ccc", null],
    ["a replacement across its end", "aaa bX ccc", null],
    ["the whole text replaced", "zzz", null],
  ])("through %s", (_n, after, expected) => {
    expect(mapRange(r, "aaa bb ccc", after)).toEqual(expected);
  });

  // "ab ab ab" with the second "ab" (3-5): "ab " pasted at the start reads the same as " ab" at the end.
  it.each([
    ["pasted at the start", caret(0), span(6, 8)],
    ["pasted at the end", caret(8), span(3, 5)],
    ["with no caret known, read from the front", undefined, span(3, 5)],
  ])("an insertion that could have been made in several places, %s", (_n, near, expected) => {
    expect(mapRange(span(3, 5), "ab ab ab", "ab ab ab ab", near)).toEqual(expected);
  });

  it("takes a place that leaves the range whole over one inside it", () => {
    // An "a" typed before the "ab" at 3-5 could also have gone between its "a" and "b".
    expect(mapRange(span(3, 5), "ab ab ab", "ab aab ab", caret(4))).toEqual(span(4, 6));
    // A Backspace after the second "a" of "aaa" deleted it, not the third one (the range).
    expect(mapRange(span(2, 3), "aaa", "aa", caret(2))).toEqual(span(1, 2));
  });
});

describe("TrackedRange", () => {
  it("follows each text it is shown, so that several edits land it on the text the user chose", () => {
    // The second line of "f(1);\nf(1);\nend();", then "f(1);" and Enter typed at the top.
    const typed = "f(1);\n";
    let text = "f(1);\nf(1);\nend();";
    const t = new TrackedRange(1, 6, 11, false, text);
    for (let i = 0; i < typed.length; i++) {
      text = text.slice(0, i) + typed[i] + text.slice(i);
      t.follow(text, caret(i));
    }
    expect(text).toBe("f(1);\nf(1);\nf(1);\nend();");
    expect(t.in(text)).toEqual(span(12, 17));
  });

  it("is lost for good once an edit touched it, even if its text reads the same again", () => {
    const t = new TrackedRange(1, 4, 6, false, "aaa bb ccc");
    t.follow("aaa b ccc");
    expect(t.in("aaa bb ccc")).toBeNull();
  });

  it("as the whole text, is lost by any change", () => {
    const t = new TrackedRange(1, 0, 3, true, "abc");
    expect(t.in("abc")).toEqual(span(0, 3));
    expect(t.in("abcd")).toBeNull();
  });
});
