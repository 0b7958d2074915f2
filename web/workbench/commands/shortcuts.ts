// The window-level keyboard shortcuts: each row of the command table runs by its own chord
// (table.ts), and the few keys that are no row's own are listed here.
import { chordMatches, chordRank, type Chord, type KeyPress } from "../../editor/chords";
import { isEditorHandled } from "../../editor/keys-mark";
import { COMMAND_IDS, COMMAND_TABLE, ignoreRejection, type CommandId } from "./table";

export type { KeyPress };

export interface ShortcutActions {
  /** The row of the command table with that id. */
  run(id: CommandId): unknown;
  findNext(): unknown;
  findPrev(): unknown;
  switchTab(index: number): unknown;
  cycleTab(step: 1 | -1): unknown;
  /** Mod+K: flips the palette's open flag. */
  togglePalette(): unknown;
}

type Binding = (a: ShortcutActions) => unknown;

/** Rows whose chord the editor's own key map takes (`useEditorKeys`); outside the editor it does nothing. */
export const EDITOR_ROWS: readonly CommandId[] = ["edit.selectAll"];

const digits = ["1", "2", "3", "4", "5", "6", "7", "8", "9"];

/** The palette's key, which the menu bar shows beside its opener. */
export const PALETTE_KEYS: Chord = { mod: true, key: "k" };

/** The keys that are not a row's own chord. */
const EXTRA_KEYS: readonly (readonly [Chord, Binding])[] = [
  [PALETTE_KEYS, (a) => a.togglePalette()],
  // Shift or Alt with a digit never switches tabs (some layouts type digits with Shift).
  ...digits.map((d, i) => [{ mod: true, shift: false, alt: false, key: d }, (a: ShortcutActions) => a.switchTab(i)] as const),
  [{ mod: true, key: "=" }, (a) => a.run("view.zoomIn")],
  [{ mod: true, code: "KeyY" }, (a) => a.run("edit.redo")],
  // On a Mac only: elsewhere Ctrl+G goes to a line.
  [{ meta: true, code: "KeyG" }, (a) => a.findNext()],
  [{ meta: true, shift: true, code: "KeyG" }, (a) => a.findPrev()],
  [{ ctrl: true, meta: false, key: "Tab" }, (a) => a.cycleTab(1)],
  [{ ctrl: true, meta: false, shift: true, key: "Tab" }, (a) => a.cycleTab(-1)],
];

/** Every chord the window binds, the rows' own and the extra keys. */
export const WINDOW_KEYS: readonly (readonly [Chord, Binding])[] = [
  ...COMMAND_IDS.flatMap((id) => {
    const keys = COMMAND_TABLE[id].keys;
    return keys && !EDITOR_ROWS.includes(id) ? [[keys, (a: ShortcutActions) => a.run(id)] as const] : [];
  }),
  ...EXTRA_KEYS,
];

/**
 * The binding of a key press, or null to leave the key alone. Of the chords the press matches, the
 * one that wants the most modifiers held wins (Shift+Mod+Z redoes, Mod+Z undoes); a modifier a chord
 * does not name is not looked at. No press matches two chords of the same rank (shortcuts.test.ts).
 */
export function globalShortcut(e: KeyPress): Binding | null {
  let found: Binding | null = null;
  let rank = -1;
  for (const [chord, binding] of WINDOW_KEYS) {
    if (chordMatches(chord, e) && chordRank(chord) > rank) {
      found = binding;
      rank = chordRank(chord);
    }
  }
  return found;
}

/**
 * The window's keydown handler. A key the editor's own handler acted on is skipped: one press
 * must not both edit the text and run an unrelated command (Mod+Shift+K deletes a line only).
 */
export function handleGlobalKeydown(e: KeyboardEvent, actions: ShortcutActions): void {
  if (isEditorHandled(e)) return;
  const binding = globalShortcut(e);
  if (!binding) return;
  e.preventDefault();
  ignoreRejection(binding(actions));
}

/** The id of the tab at a 0-based position, or null past the end. */
export function tabIdAt(tabs: readonly { id: number }[], index: number): number | null {
  return tabs[index]?.id ?? null;
}

/** The id of the tab `step` places from the active one, wrapping at both ends. */
export function cycledTabId(tabs: readonly { id: number }[], activeId: number, step: 1 | -1): number | null {
  const n = tabs.length;
  if (n === 0) return null;
  const i = Math.max(0, tabs.findIndex((t) => t.id === activeId));
  return tabs[(i + step + n) % n].id;
}
