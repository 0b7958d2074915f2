// @vitest-environment jsdom
// Every key label the menus show, read back as the keys it names and pressed (with the code a real
// key sends), runs its own row and is left alone by the editor: a label cannot promise a key that
// does something else.
import type React from "react";
import { act } from "react";
import { createRoot } from "react-dom/client";
import { describe, expect, it } from "vitest";
import type { KeyPress } from "../../editor/chords";
import { isEditorHandled } from "../../editor/keys-mark";
import { ToastContext } from "../../editor/toast";
import { plainPlan, type EditorTab } from "../../editor/types";
import { useEditorKeys } from "../../editor/useEditorKeys";
import { EDITOR_ROWS, globalShortcut, type ShortcutActions } from "./shortcuts";
import { buildCommands } from "./table";
import { recordedEntries } from "./table-fixture";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

/** The codes of the keys a label writes other than letters, on a US layout. */
const CODES: Record<string, { key: string; code: string }> = {
  "+": { key: "+", code: "Equal" },
  "\u2212": { key: "-", code: "Minus" },
  "/": { key: "/", code: "Slash" },
  ...Object.fromEntries([..."0123456789"].map((d) => [d, { key: d, code: `Digit${d}` }])),
};

/** The press a label names, ⌘ being Ctrl or Meta as `command` says, with its key's code. */
function labelPress(label: string, command: "ctrlKey" | "metaKey"): KeyPress {
  const [, glyphs = "", k = ""] = /^([⌃⇧⌥⌘]*)(.)$/u.exec(label) ?? [];
  const shiftKey = glyphs.includes("⇧");
  const named = /^[A-Z]$/.test(k) ? { key: shiftKey ? k : k.toLowerCase(), code: `Key${k}` } : CODES[k];
  if (!named) throw new Error(`not a key label, or a key without a code here: ${label}`);
  return {
    ...named,
    ctrlKey: glyphs.includes("⌃") || (glyphs.includes("⌘") && command === "ctrlKey"),
    metaKey: glyphs.includes("⌘") && command === "metaKey",
    altKey: glyphs.includes("⌥"),
    shiftKey,
  };
}

/** The row id the window runs for a press, another binding's name, or null. */
function windowRuns(p: KeyPress): string | null {
  let ran: string | null = null;
  const actions = new Proxy({}, {
    get: (_, name: string) => (id: unknown) => void (ran = name === "run" ? String(id) : name),
  }) as ShortcutActions;
  globalShortcut(p)?.(actions);
  return ran;
}

/** Whether the editor's key map takes a press (it then marks the event for the window to skip). */
function editorTakes(p: KeyPress): boolean {
  let onKey: ((e: React.KeyboardEvent<HTMLTextAreaElement>) => void) | undefined;
  const tab: EditorTab = { id: 1, name: "a.ts", text: "foo foo", plan: plainPlan("foo foo"), language: "typescript", eol: "\n", encoding: "utf-8", dirty: false };
  const noop = new Proxy({ list: [] }, { get: (t, k) => (k in t ? t[k as "list"] : () => {}) }) as never;
  function Probe() {
    onKey = useEditorKeys(tab, noop, noop);
    return null;
  }
  const root = createRoot(document.createElement("div"));
  act(() =>
    root.render(
      <ToastContext.Provider value={() => {}}>
        <Probe />
      </ToastContext.Provider>,
    ),
  );
  const nativeEvent = new KeyboardEvent("keydown", p);
  onKey!({ ...p, nativeEvent, keyCode: 0, currentTarget: { selectionStart: 0, selectionEnd: 3 }, preventDefault() {} } as never);
  act(() => root.unmount());
  return isEditorHandled(nativeEvent);
}

const rows = buildCommands(recordedEntries({ canFiles: true, formatOnSave: false, fixOnSave: false, styleLint: true }))
  .filter((c) => c.shortcut)
  .flatMap((c) => (["ctrlKey", "metaKey"] as const).map((command) => [c.id, c.shortcut!, command] as const));

describe("the key labels", () => {
  it.each(rows.filter(([id]) => !EDITOR_ROWS.includes(id)))("%s: %s with ⌘ as %s runs the row, in the text too", (id, label, command) => {
    expect(editorTakes(labelPress(label, command))).toBe(false);
    expect(windowRuns(labelPress(label, command))).toBe(id);
  });

  it.each(rows.filter(([id]) => EDITOR_ROWS.includes(id)))("%s: %s with ⌘ as %s is the editor's", (_, label, command) => {
    expect(editorTakes(labelPress(label, command))).toBe(true);
    expect(windowRuns(labelPress(label, command))).toBe(null);
  });
});
