import { describe, expect, it } from "vitest";
import type { Diagnostic } from "../editor/types";
import { pageColumns } from "./finding-columns";

const at = (line: number, start_col: number, end_col: number): Diagnostic => ({ line, start_col, end_col, severity: "warning", message: "m" });
/** What the editor draws under a finding: its UTF-16 range of the line. */
const drawn = (text: string, d: Diagnostic) => text.split("\n")[d.line].slice(d.start_col, d.end_col);

describe("backend columns in characters become the editor's UTF-16 offsets", () => {
  it.each([
    ["after an emoji", 's = "😀"; x=1', at(0, 10, 11), "="],
    ["after two emoji and CJK", 's = "😀😀你"; x = 1;', at(0, 9, 10), ";"],
    ["over an emoji", 'a = "😀"', at(0, 5, 6), "😀"],
    ["a CJK line: one unit per character already", "名前 = 漢字;x", at(0, 7, 8), ";"],
    ["only the finding's own line counts", "😀😀\nx = 1 ;", at(1, 6, 7), ";"],
    ["an emoji after the finding changes nothing", "x=1 # 😀", at(0, 1, 2), "="],
    ["a lone surrogate is one character", "\uD800x=1", at(0, 2, 3), "="],
  ])("%s", (_n, text, d, want) => {
    const [got] = pageColumns(text, [d]);
    expect(drawn(text, got)).toBe(want);
    expect({ ...got, start_col: 0, end_col: 0 }).toEqual({ ...d, start_col: 0, end_col: 0 });
  });

  it("keeps a column past the line's end as far past it, and a line past the text as it is", () => {
    const text = "😀\nb";
    expect(pageColumns(text, [at(0, 1, 2), at(0, 3, 4), at(7, 1, 2)])).toEqual([at(0, 2, 3), at(0, 4, 5), at(7, 1, 2)]);
  });

  it("gives the same list back when no line holds a character outside the BMP", () => {
    const found = [at(0, 3, 4)];
    expect(pageColumns("名前 = 1;", found)).toBe(found);
  });
});
