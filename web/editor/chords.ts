/**
 * A key chord as a value: the command table's rows name theirs once, and both the label the menus
 * show and the key lookup that runs the row are read off it.
 */
import { isOneChar } from "./chars";

/** The flags and names of a key press that tell which chord, if any, it is. */
export type KeyPress = Pick<KeyboardEvent, "key" | "code" | "altKey" | "ctrlKey" | "metaKey" | "shiftKey">;

type Letter =
  | "A" | "B" | "C" | "D" | "E" | "F" | "G" | "H" | "I" | "J" | "K" | "L" | "M"
  | "N" | "O" | "P" | "Q" | "R" | "S" | "T" | "U" | "V" | "W" | "X" | "Y" | "Z";

/** Each modifier is true (held), false (not held) or left out (not looked at). */
export interface Modifiers {
  /** ⌘: Ctrl or Meta, the command key of either platform. */
  mod?: boolean;
  /** ⌃: Ctrl itself. */
  ctrl?: boolean;
  /** Meta itself, a Mac's ⌘ only. */
  meta?: boolean;
  /** ⌥ */
  alt?: boolean;
  /** ⇧ */
  shift?: boolean;
}

/**
 * A letter (or the slash) by `code` is the physical key, wherever the layout puts its letter; one by
 * `key` is the character the layout types, as are digits, other signs and named keys ("Tab").
 */
export type Chord = Modifiers & ({ code: `Key${Letter}` | "Slash"; key?: never } | { key: string; code?: never });

const held = (want: boolean | undefined, down: boolean) => want === undefined || want === down;

export function chordMatches(c: Chord, e: KeyPress): boolean {
  return (
    held(c.mod, e.ctrlKey || e.metaKey) &&
    held(c.ctrl, e.ctrlKey) &&
    held(c.meta, e.metaKey) &&
    held(c.alt, e.altKey) &&
    held(c.shift, e.shiftKey) &&
    (c.code !== undefined
      ? e.code === c.code
      : // WebKitGTK reports Ctrl+Shift+Tab's key as "Unidentified"; its code is still the key's name.
        e.key.toLowerCase() === c.key.toLowerCase() || (e.key === "Unidentified" && e.code === c.key))
  );
}

/** How many modifiers the chord wants held: of the chords a press matches, the highest wins. */
export function chordRank(c: Chord): number {
  return [c.mod, c.ctrl, c.meta, c.alt, c.shift].filter((m) => m === true).length;
}

/** How a label writes the keys that are not written as themselves. */
const KEY_GLYPHS = new Map([["Slash", "/"], ["-", "\u2212"], ["Enter", "⏎"], ["Escape", "Esc"]]);

/** The label the menus show: the Mac's glyphs in the order ⌃⇧⌥⌘, then the key (a minus as U+2212). */
export function chordLabel(c: Chord): string {
  const name = c.code ?? c.key;
  const key = KEY_GLYPHS.get(name) ?? (c.code !== undefined ? c.code.slice(3) : isOneChar(name) ? name.toUpperCase() : name);
  return (c.ctrl ? "⌃" : "") + (c.shift ? "⇧" : "") + (c.alt ? "⌥" : "") + (c.mod || c.meta ? "⌘" : "") + key;
}

/** A button's title with the label of the keys that do the same, if any: "Next (⏎)". */
export const withKeys = (title: string, keys: string | undefined) => (keys ? `${title} (${keys})` : title);
