/**
 * The backend counts a finding's columns in characters; the editor indexes a line in UTF-16 code
 * units, which count a character outside the Basic Multilingual Plane (an emoji) twice. Every
 * backend finding passes here once, where it reaches the page, before anything draws it.
 */
import { computeLineStarts } from "../editor/rows";
import type { Diagnostic } from "../editor/types";

const SURROGATE = /[\uD800-\uDFFF]/;

/** The findings of the backend over `text` with their columns in UTF-16 code units. */
export function pageColumns(text: string, found: readonly Diagnostic[]): Diagnostic[] {
  if (found.length === 0 || !SURROGATE.test(text)) return found as Diagnostic[];
  // One start per line, then one past the text's end.
  const s = computeLineStarts(text);
  return found.map((d) => {
    if (!(d.line >= 0 && d.line < s.length - 1)) return d;
    const from = s[d.line];
    const to = s[d.line + 1] - 1;
    const unit = (col: number) => {
      let i = from;
      let n = 0;
      for (; n < col && i < to; n++) {
        const c = text.charCodeAt(i);
        const pair = c >= 0xd800 && c <= 0xdbff && i + 1 < to && (text.charCodeAt(i + 1) & 0xfc00) === 0xdc00;
        i += pair ? 2 : 1;
      }
      // A column past the line's end stays as far past it.
      return i - from + (col - n);
    };
    const start_col = unit(d.start_col);
    const end_col = unit(d.end_col);
    return start_col === d.start_col && end_col === d.end_col ? d : { ...d, start_col, end_col };
  });
}
