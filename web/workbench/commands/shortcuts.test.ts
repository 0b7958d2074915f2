import { describe, expect, it } from "vitest";
import { cycledTabId, globalShortcut, type KeyPress, type ShortcutActions } from "./shortcuts";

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

/** What a press runs, as "name args", or null when the key is left alone. */
function dispatched(p: KeyPress): string | null {
  const binding = globalShortcut(p);
  if (!binding) return null;
  let call = "";
  const actions = new Proxy({}, {
    get: (_, name: string) => (...args: unknown[]) => void (call = [name, ...args].join(" ")),
  }) as ShortcutActions;
  binding(actions);
  return call;
}

describe("the order of the shortcut tests", () => {
  it.each([
    ["Alt+KeyZ", "toggleWrap"],
    ["Alt+Shift+KeyZ", "toggleWrap"],
    ["Ctrl+Alt+KeyZ", "doUndo"], // Alt+Z wants neither Ctrl nor Meta
    ["Ctrl+key:Tab", "cycleTab 1"],
    ["Ctrl+Shift+key:Tab", "cycleTab -1"],
    ["Meta+key:Tab", null],
    ["Ctrl+KeyG", "openGoto"],
    ["Ctrl+Shift+KeyG", "openGoto"],
    ["Ctrl+Alt+KeyG", "openGoto"],
    ["Meta+KeyG", "findNext"],
    ["Meta+Shift+KeyG", "findPrev"],
    ["Meta+Ctrl+KeyG", "findNext"],
    ["Alt+Shift+KeyF", "doFormat"],
    ["Ctrl+Alt+Shift+KeyF", "doFormat"], // formats, does not open find and replace
    ["Ctrl+Alt+KeyF", "openFind true"],
    ["Meta+KeyF", "openFind false"],
    ["Ctrl+KeyK", "togglePalette"],
    ["Ctrl+Shift+KeyK", "togglePalette"],
    ["Ctrl+key:5", "switchTab 4"],
    ["Meta+key:1", "switchTab 0"],
    ["Ctrl+Shift+key:5", null], // Shift or Alt with a digit never switches tabs
    ["Ctrl+Alt+key:2", null],
    ["Ctrl+key:=", "zoomBy 0.1"],
    ["Ctrl+Shift+key:+", "zoomBy 0.1"],
    ["Ctrl+key:-", "zoomBy -0.1"],
    ["Ctrl+Shift+key:_", null],
    ["Ctrl+key:0", "zoomReset"],
    ["Ctrl+KeyZ", "doUndo"],
    ["Ctrl+Shift+KeyZ", "doRedo"],
    ["Ctrl+KeyY", "doRedo"],
    ["Ctrl+KeyE", "explain"],
    ["Ctrl+Shift+KeyE", "startEdit fix"],
    ["Ctrl+KeyI", "startEdit edit"],
    ["Ctrl+KeyO", "openFile"],
    ["Ctrl+Shift+KeyO", "openFolder"],
    ["Ctrl+Alt+KeyO", "openFile"],
    ["Meta+KeyS", "save"],
    ["Ctrl+Shift+KeyS", "saveAs"],
    ["Ctrl+Shift+KeyN", "newFile"],
    ["Ctrl+Shift+KeyW", "closeTab"],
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
    expect(dispatched({ ...press("Ctrl+KeyD"), key: "s" })).toBe("save");
    expect(dispatched({ ...press("Ctrl+KeyY"), key: "z" })).toBe("doRedo");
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
