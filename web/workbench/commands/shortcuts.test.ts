import { describe, expect, it } from "vitest";
import { chordLabel, chordMatches, chordRank, type Chord } from "../../editor/chords";
import { EDITOR_KEYS } from "../../editor/useEditorKeys";
import { cycledTabId, globalShortcut, WINDOW_KEYS, type KeyPress, type ShortcutActions } from "./shortcuts";

/** "Ctrl+Shift+KeyG" or "Meta+key:+" as a key press; the key of a letter code is its letter. */
function press(spec: string): KeyPress {
  const mods = new Set<string>();
  let rest = spec;
  for (let m; (m = /^(Ctrl|Meta|Alt|Shift)\+/.exec(rest)); rest = rest.slice(m[0].length)) mods.add(m[1]);
  let code = rest, key = rest;
  if (rest.startsWith("key:")) (key = rest.slice(4)), (code = "");
  else if (/^Key[A-Z]$/.test(rest)) key = mods.has("Shift") ? rest[3] : rest[3].toLowerCase();
  return {
    key, code,
    ctrlKey: mods.has("Ctrl"), metaKey: mods.has("Meta"), altKey: mods.has("Alt"), shiftKey: mods.has("Shift"),
  };
}

const FLAGS = ["ctrlKey", "metaKey", "altKey", "shiftKey"] as const;

/** The key a chord names with each of the 16 sets of modifiers held; a code's key as a US layout types it. */
function pressesOf(c: Chord): KeyPress[] {
  const named = c.code === "Slash" ? { code: c.code, key: "/" } : c.code ? { code: c.code, key: c.code[3].toLowerCase() } : { code: c.key, key: c.key };
  return Array.from({ length: 16 }, (_, held) => ({ ...named, ...Object.fromEntries(FLAGS.map((f, i) => [f, (held & (1 << i)) !== 0])) }) as KeyPress);
}

/** What a press runs, as a row's id or "name args", or null when the key is left alone. */
function dispatched(p: KeyPress): string | null {
  const binding = globalShortcut(p);
  if (!binding) return null;
  let call = "";
  const actions = new Proxy({}, {
    get: (_, name: string) => (...args: unknown[]) => void (call = name === "run" ? String(args[0]) : [name, ...args].join(" ")),
  }) as ShortcutActions;
  binding(actions);
  return call;
}

describe("the order of the shortcut tests", () => {
  it.each([
    ["Alt+KeyZ", "view.wrap"],
    ["Alt+Shift+KeyZ", "view.wrap"],
    ["Ctrl+Alt+KeyZ", "edit.undo"], // Alt+Z wants neither Ctrl nor Meta
    ["Ctrl+key:Tab", "cycleTab 1"],
    ["Ctrl+Shift+key:Tab", "cycleTab -1"],
    ["Meta+key:Tab", null],
    ["Ctrl+KeyG", "edit.gotoLine"],
    ["Ctrl+Shift+KeyG", "edit.gotoLine"],
    ["Ctrl+Alt+KeyG", "edit.gotoLine"],
    ["Meta+KeyG", "findNext"],
    ["Meta+Shift+KeyG", "findPrev"],
    ["Meta+Ctrl+KeyG", "findNext"],
    ["Alt+Shift+KeyF", "format.document"],
    ["Ctrl+Alt+Shift+KeyF", "format.document"], // formats, does not open find and replace
    ["Ctrl+Alt+KeyF", "edit.replace"],
    ["Meta+KeyF", "edit.find"],
    ["Ctrl+KeyK", "togglePalette"],
    ["Ctrl+Shift+KeyK", "togglePalette"],
    ["Ctrl+key:5", "switchTab 4"],
    ["Meta+key:1", "switchTab 0"],
    ["Ctrl+Shift+key:5", null], // Shift or Alt with a digit never switches tabs
    ["Ctrl+Alt+key:2", null],
    ["Ctrl+key:=", "view.zoomIn"],
    ["Ctrl+Shift+key:+", "view.zoomIn"],
    ["Ctrl+key:-", "view.zoomOut"],
    ["Ctrl+Shift+key:_", null],
    ["Ctrl+key:0", "view.zoomReset"],
    ["Ctrl+KeyZ", "edit.undo"],
    ["Ctrl+Shift+KeyZ", "edit.redo"],
    ["Ctrl+KeyY", "edit.redo"],
    ["Ctrl+KeyE", "assist.explain"],
    ["Ctrl+Shift+KeyE", "assist.fix"],
    ["Ctrl+KeyI", "assist.edit"],
    ["Ctrl+KeyO", "file.open"],
    ["Ctrl+Shift+KeyO", "file.openFolder"],
    ["Ctrl+Alt+KeyO", "file.open"],
    ["Meta+KeyS", "file.save"],
    ["Ctrl+Shift+KeyS", "file.saveAs"],
    ["Ctrl+Shift+KeyN", "file.new"],
    ["Ctrl+Shift+KeyW", "file.close"],
    ["KeyS", null],
    ["Shift+KeyO", null],
    ["Ctrl+KeyD", null],
  ])("%s runs %s", (spec, expected) => {
    expect(dispatched(press(spec))).toBe(expected);
  });

  it("takes an unidentified key on the Tab key as Tab (Ctrl+Shift+Tab on WebKitGTK)", () => {
    expect(dispatched({ ...press("Ctrl+Shift+key:Unidentified"), code: "Tab" })).toBe("cycleTab -1");
    expect(dispatched({ ...press("Ctrl+Shift+key:Unidentified"), code: "KeyA" })).toBe(null);
  });

  it("follows the typed letter for K, O, S, N and W and the physical key for the others", () => {
    // A layout that types "s" on the key in the place of KeyD, and "z" on the key of KeyY.
    expect(dispatched({ ...press("Ctrl+KeyD"), key: "s" })).toBe("file.save");
    expect(dispatched({ ...press("Ctrl+KeyY"), key: "z" })).toBe("edit.redo");
  });
});

describe("the window's chords", () => {
  it("never leave a press between two chords of the same rank", () => {
    const ambiguous: string[] = [];
    for (const [chord] of WINDOW_KEYS) {
      for (const p of pressesOf(chord)) {
        const ranks = WINDOW_KEYS.filter(([c]) => chordMatches(c, p)).map(([c]) => chordRank(c));
        if (ranks.filter((r) => r === Math.max(...ranks)).length > 1) ambiguous.push(JSON.stringify(p));
      }
    }
    expect(ambiguous).toEqual([]);
  });

  // The editor takes such a press first and the window skips it: a row's label would name a key
  // that does something else in the text.
  it("share no press with the editor's own chords, but the palette's key with Shift", () => {
    const shared = new Set<string>();
    for (const { chord } of EDITOR_KEYS) {
      for (const p of pressesOf(chord)) {
        const runs = chordMatches(chord, p) ? dispatched(p) : null;
        if (runs !== null) shared.add(`${chordLabel(chord)} ${runs}`);
      }
    }
    // Mod+K opens the palette with or without Shift; in the text Mod+Shift+K deletes the line instead.
    expect([...shared]).toEqual(["⇧⌘K togglePalette"]);
  });
});

describe("cycling tabs", () => {
  const tabs = [{ id: 7 }, { id: 8 }, { id: 9 }];
  it.each([
    [9, 1, 7],
    [7, -1, 9],
    [8, 1, 9],
  ] as const)("from tab %i a step of %i reaches tab %i", (from, step, to) => {
    expect(cycledTabId(tabs, from, step)).toBe(to);
  });

  it("one tab stays active", () => {
    expect(cycledTabId([{ id: 3 }], 3, 1)).toBe(3);
  });
});
