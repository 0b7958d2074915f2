/**
 * Characters in the page's strings, which count UTF-16 code units: a character outside the Basic
 * Multilingual Plane is two of them, and no offset the page hands on may fall between the two.
 */

export const isHigh = (u: number) => u >= 0xd800 && u <= 0xdbff;
export const isLow = (u: number) => u >= 0xdc00 && u <= 0xdfff;

/** True when offset o falls between the two halves of a surrogate pair. */
export function splitsPair(text: string, o: number): boolean {
  return o > 0 && o < text.length && isHigh(text.charCodeAt(o - 1)) && isLow(text.charCodeAt(o));
}

/** A caret for the text: o within it, past the character whose halves it fell between. */
export function caretIn(text: string, o: number): number {
  const c = Math.max(0, Math.min(o, text.length));
  return splitsPair(text, c) ? c + 1 : c;
}

/**
 * A selection of whole characters within the text: a range is widened over each character that one
 * of its ends cuts, a caret (both ends equal) goes after the character.
 */
export function wholeSelection(text: string, start: number, end: number): [number, number] {
  const lo = Math.max(0, Math.min(start, end, text.length));
  const hi = Math.max(0, Math.min(Math.max(start, end), text.length));
  if (lo === hi) {
    const c = caretIn(text, lo);
    return [c, c];
  }
  return [splitsPair(text, lo) ? lo - 1 : lo, splitsPair(text, hi) ? hi + 1 : hi];
}

/** True for a string of one character: one code unit, or the two of a surrogate pair. */
export const isOneChar = (s: string) => s.length === 1 || (s.length === 2 && isHigh(s.charCodeAt(0)) && isLow(s.charCodeAt(1)));
