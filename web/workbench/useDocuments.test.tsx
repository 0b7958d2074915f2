// @vitest-environment jsdom
// The document actions inside the desktop shell, over a stand-in shell whose replies the test holds.
import { act, StrictMode } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ToastContext } from "../editor/toast";
import { findTab } from "../editor/types";
import type { ShellGlobal } from "../platform/shell";
import { guardCloseRequests, useDocuments, type Documents } from "./useDocuments";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

interface Held {
  cmd: string;
  args: Record<string, unknown>;
  resolve(v: unknown): void;
  reject(e: unknown): void;
}

/** Every call is held until the test settles it, except listening, which answers at once. */
function fakeShell() {
  const held: Held[] = [];
  const callbacks = new Map<number, (p: unknown) => void>();
  const listeners = new Map<number, { event: string; kind: string; cb: number }>();
  // What the page told the shell it would ask on quitting; the shell's answer to a claim.
  const told: unknown[] = [];
  const claim = { answer: true };
  let ids = 0;
  const shell: ShellGlobal = {
    invoke(cmd, raw) {
      const args = (raw ?? {}) as Record<string, unknown>;
      if (cmd === "plugin:quit|unsaved") {
        told.push(args.question);
        return Promise.resolve(null);
      }
      if (cmd === "plugin:quit|claim") return Promise.resolve(claim.answer);
      if (cmd === "plugin:event|listen") {
        const id = ++ids;
        listeners.set(id, { event: args.event as string, kind: (args.target as { kind: string }).kind, cb: args.handler as number });
        return Promise.resolve(id);
      }
      if (cmd === "plugin:event|unlisten") {
        listeners.delete(args.eventId as number);
        return Promise.resolve(null);
      }
      return new Promise((resolve, reject) => held.push({ cmd, args, resolve, reject }));
    },
    transformCallback(fn) {
      const id = ++ids;
      callbacks.set(id, fn);
      return id;
    },
    unregisterCallback(id) {
      callbacks.delete(id);
    },
  };
  const take = (cmd: string) => {
    const i = held.findIndex((h) => h.cmd === cmd);
    if (i < 0) throw new Error(`no ${cmd} call held; held: ${held.map((h) => h.cmd).join(", ")}`);
    return held.splice(i, 1)[0];
  };
  const fire = (event: string, payload: unknown) => {
    for (const [id, l] of listeners) if (l.event === event) callbacks.get(l.cb)?.({ event, id, payload });
  };
  const active = (event: string) => [...listeners.values()].filter((l) => l.event === event).map((l) => l.kind);
  return { shell, held, take, fire, active, told, claim };
}

const file = (path: string, text = "x\n") => ({ path, text, language: "Plain Text", eol: "LF", encoding: "UTF-8", plan: { total_lines: 1, rows: [] } });
const flush = () => act(async () => {});
/**
 * The window and web-view modules load on first use, so the listeners come a little after the mount:
 * on a busy machine well past the wait's usual second, and the limit only has to catch a hang.
 */
const listening = () =>
  vi.waitFor(
    () => {
      expect(sh.active("zelvora://close-requested")).toHaveLength(1);
      expect(sh.active("zelvora://drag-drop")).toHaveLength(2);
    },
    { timeout: 20_000 },
  );

let sh: ReturnType<typeof fakeShell>;
let root: Root;
let docs: Documents;
const toasts: string[] = [];

const showToast = (t: string) => void toasts.push(t);
function DocumentsProbe() {
  docs = useDocuments({ installedPacks: { current: [] }, onFolder: () => {} });
  return null;
}
const Probe = () => (
  <ToastContext.Provider value={showToast}>
    <DocumentsProbe />
  </ToastContext.Provider>
);

let mounted = false;
const markAllClean = () => docs.latestTabs.current.forEach((t) => docs.updateTab(t.id, { dirty: false }));
// As typing does: through the commit step's writer.
const typeInto = (id: number, text?: string) => docs.commitText(id, text ?? findTab(docs.latestTabs.current, id)!.text);
async function mount(strict = false) {
  // As the page starts: the quit guard first, then the first draw.
  await guardCloseRequests();
  mounted = true;
  const el = document.createElement("div");
  root = createRoot(el);
  await act(async () => root.render(strict ? <StrictMode><Probe /></StrictMode> : <Probe />));
  await listening();
}

beforeEach(() => {
  sh = fakeShell();
  toasts.length = 0;
  Object.defineProperty(window, "__ZELVORA_SHELL__", { value: sh.shell, configurable: true });
});

afterEach(async () => {
  // The guard remembers the tabs of documents that unmounted: leave none unsaved for the next test.
  if (mounted) act(() => markAllClean());
  mounted = false;
  await act(async () => root.unmount());
  delete (window as { __ZELVORA_SHELL__?: unknown }).__ZELVORA_SHELL__;
  vi.restoreAllMocks();
});

const names = () => docs.latestTabs.current.map((t) => t.name);

describe("opening", () => {
  it("two opens of one path in flight make one tab", async () => {
    await mount();
    let first!: Promise<void>, second!: Promise<void>;
    await act(async () => {
      first = docs.openPath("/w/a.txt");
      second = docs.openPath("/w/a.txt");
    });
    const [r1, r2] = [sh.take("read_file"), sh.take("read_file")];
    await act(async () => {
      r1.resolve(file("/w/a.txt"));
      r2.resolve(file("/w/a.txt"));
      await Promise.all([first, second]);
    });
    expect(names()).toEqual(["App.tsx", "a.txt"]);
    expect(docs.activeTab.name).toBe("a.txt");
  });

  // Regression: a refused drop showed "Opening NAME" and then nothing, and Open File… closed its
  // dialog without a word; the folder tree alone said why.
  it.each([
    ["a drop", () => sh.fire("zelvora://drag-drop", { type: "drop", paths: ["/w/huge.log"], position: { x: 1, y: 1 } })],
    ["Open File…", () => void docs.openFile()],
    ["the folder tree", () => void docs.openReported("/w/huge.log")],
  ])("a read refused on %s shows the backend's reason", async (_, open) => {
    await mount();
    const why = "/w/huge.log: file too large (136000000 bytes; at most 134217722 are read)";
    await act(async () => open());
    if (sh.held.some((h) => h.cmd === "plugin:dialog|open")) await act(async () => sh.take("plugin:dialog|open").resolve("/w/huge.log"));
    await act(async () => sh.take("read_file").reject(why));
    expect(toasts.filter((t) => !t.startsWith("Opening "))).toEqual([`Open failed — ${why}`]);
    expect(names()).toEqual(["App.tsx"]);
  });

  it("a failed read opens nothing", async () => {
    await mount();
    let p!: Promise<void>;
    await act(async () => {
      p = docs.openPath("/w/missing.txt");
    });
    sh.take("read_file").reject("/w/missing.txt: No such file or directory (os error 2)");
    await act(async () => {
      await expect(p).rejects.toBe("/w/missing.txt: No such file or directory (os error 2)");
    });
    expect(names()).toEqual(["App.tsx"]);
  });
});

describe("the start-up reply", () => {
  const info = { version: "0.1.0", language: "TypeScript React", eol: "LF", encoding: "UTF-8", plan: { total_lines: 1, rows: [{ line: 0, spans: [{ text: "backend", role: "plain" }] }] } };

  it("replaces the untouched sample", async () => {
    await mount();
    await act(async () => sh.take("core_info").resolve(info));
    expect(docs.activeTab.text).toBe("backend");
  });

  it("leaves the sample alone once the user has typed into it", async () => {
    await mount();
    act(() => typeInto(docs.activeId, "typed"));
    await act(async () => sh.take("core_info").resolve(info));
    expect(docs.activeTab).toMatchObject({ text: "typed", dirty: true });
  });
});

describe("closing", () => {
  it("a clean tab closes without a question and its analysis session is dropped", async () => {
    await mount();
    const id = docs.activeId;
    await act(async () => docs.closeTab());
    expect(sh.take("analyze_drop").args).toEqual({ id });
    expect(names()).toEqual(["untitled-1.txt"]);
  });

  it("a dirty tab asks, and stays on Cancel", async () => {
    await mount();
    act(() => typeInto(docs.activeId));
    let p!: Promise<void>;
    await act(async () => {
      p = docs.closeTab();
    });
    const box = sh.take("plugin:dialog|message");
    expect(box.args).toEqual({
      message: '"App.tsx" has unsaved changes. Close without saving?',
      title: "Unsaved changes",
      kind: "warning",
      okLabel: "Discard Changes",
      cancelLabel: "Cancel",
    });
    await act(async () => {
      box.resolve("Cancel");
      await p;
    });
    expect(names()).toEqual(["App.tsx"]);
    expect(sh.held.map((h) => h.cmd)).not.toContain("analyze_drop");
  });
});

describe("a save onto a path other tabs hold", () => {
  /** The sample, then three tabs: two holding /w/a.txt (the first clean, the second dirty) and /w/b.txt. */
  // The saving tab is b.txt's: what it now holds does not matter to the others.
  async function threeTabs() {
    await mount();
    const open = async (path: string) => {
      let p!: Promise<void>;
      await act(async () => {
        p = docs.openPath(path);
      });
      await act(async () => {
        sh.take("read_file").resolve(file(path));
        await p;
      });
    };
    await open("/w/a.txt");
    await open("/w/b.txt");
    const [, a, b] = docs.latestTabs.current;
    // A second, dirty tab on a.txt.
    act(() => {
      const active = docs.latestActiveId.current;
      docs.addTab({ ...a, id: 999, dirty: true, text: "edited" });
      docs.setActiveId(active);
    });
    return { a, b };
  }

  it.each([
    ["Discard Changes", ["App.tsx", "b.txt"], []],
    ["Cancel", ["App.tsx", "b.txt", "a.txt"], [null]],
  ])("closes the clean one at once and asks for the dirty one: %s", async (answer, left, keptPaths) => {
    const { a, b } = await threeTabs();
    let p!: Promise<void>;
    await act(async () => {
      p = docs.releasePath("/w/a.txt", b.id);
    });
    expect(sh.take("analyze_drop").args).toEqual({ id: a.id });
    const box = sh.take("plugin:dialog|message");
    expect(box.args.message).toBe('"a.txt" has unsaved changes. Close without saving?');
    await act(async () => {
      box.resolve(answer);
      await p;
    });
    expect(names()).toEqual(left);
    const kept = docs.latestTabs.current.filter((t) => t.id === 999);
    expect(kept.map((t) => t.path ?? null)).toEqual(keptPaths);
    expect(kept.map((t) => t.text)).toEqual(keptPaths.map(() => "edited"));
  });

  it("a failing message box keeps the dirty tab without the file", async () => {
    const { b } = await threeTabs();
    let p!: Promise<void>;
    await act(async () => {
      p = docs.releasePath("/w/a.txt", b.id);
    });
    sh.take("analyze_drop");
    await act(async () => {
      sh.take("plugin:dialog|message").reject("dialog failed");
      await p;
    });
    expect(docs.latestTabs.current.find((t) => t.id === 999)).toMatchObject({ path: undefined, dirty: true, text: "edited" });
  });

  it("a path no other tab holds changes nothing and asks nothing", async () => {
    const { b } = await threeTabs();
    const before = docs.latestTabs.current;
    await act(async () => docs.releasePath("/w/b.txt", b.id));
    expect(docs.latestTabs.current).toEqual(before);
    expect(sh.held.map((h) => h.cmd)).not.toContain("plugin:dialog|message");
  });
});

describe("drops and the quit guard", () => {
  it("one drop seen by the web view and the window opens its files once", async () => {
    await mount();
    expect(sh.active("zelvora://drag-drop").sort()).toEqual(["Webview", "Window"]);
    act(() => sh.fire("zelvora://drag-drop", { type: "drop", paths: ["/w/a.py", "/w/b.py"], position: { x: 1, y: 1 } }));
    expect(sh.held.filter((h) => h.cmd === "read_file").map((h) => h.args.path)).toEqual(["/w/a.py", "/w/b.py"]);
    expect(toasts).toEqual(["Opening 2 files"]);
  });

  async function closeRequest() {
    act(() => sh.fire("zelvora://close-requested", null));
    await flush();
  }

  it("asks with the dirty tabs of the latest draw; Cancel keeps the window, Discard Changes destroys it", async () => {
    await mount();
    act(() => {
      docs.newFile();
      docs.latestTabs.current.forEach((t) => typeInto(t.id));
    });
    await closeRequest();
    const box = sh.take("plugin:dialog|message");
    expect(box.args.message).toBe("2 files have unsaved changes. Quit without saving?");
    await act(async () => box.resolve("Cancel"));
    expect(sh.held.map((h) => h.cmd)).not.toContain("plugin:window|destroy");

    await closeRequest();
    await act(async () => sh.take("plugin:dialog|message").resolve("Discard Changes"));
    expect(sh.take("plugin:window|destroy").args).toEqual({ label: "main" });
  });

  it("tells the shell what it would ask as soon as the unsaved tabs change, before they are drawn", async () => {
    await mount();
    expect(sh.told).toEqual([null]);
    const box = (message: string) => ({ message, title: "Unsaved changes", kind: "warning", okLabel: "Discard Changes", cancelLabel: "Cancel" });
    act(() => {
      typeInto(docs.activeId, "a");
      expect(sh.told.at(-1)).toEqual(box('"App.tsx" has unsaved changes. Quit without saving?'));
    });
    // Further edits of the same tabs tell nothing new.
    act(() => typeInto(docs.activeId, "ab"));
    act(() => docs.newFile());
    const untitled = docs.latestTabs.current.at(-1)!.name;
    act(() => docs.latestTabs.current.forEach((t) => typeInto(t.id)));
    // Saved one by one: the second tab alone, then none.
    act(() => markAllClean());
    expect(sh.told).toEqual([
      null,
      box('"App.tsx" has unsaved changes. Quit without saving?'),
      box("2 files have unsaved changes. Quit without saving?"),
      box(`"${untitled}" has unsaved changes. Quit without saving?`),
      null,
    ]);
  });

  it("a close request the shell has asked about itself, the page being late, is left to the shell", async () => {
    await mount();
    act(() => typeInto(docs.activeId));
    sh.claim.answer = false;
    await closeRequest();
    expect(sh.held.map((h) => h.cmd)).toEqual(["core_info"]);
  });

  it("when the message box fails, the browser's confirm box asks; when that fails too, the window stays", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    const confirm = vi.spyOn(window, "confirm").mockImplementation(() => {
      throw new Error("no dialogs");
    });
    await mount();
    act(() => typeInto(docs.activeId));
    await closeRequest();
    await act(async () => sh.take("plugin:dialog|message").reject("dialog failed"));
    expect(confirm).toHaveBeenCalledWith('"App.tsx" has unsaved changes. Quit without saving?');
    expect(sh.held.map((h) => h.cmd)).not.toContain("plugin:window|destroy");
  });

  it("when the page fails and its documents unmount, a close request still asks about their unsaved tabs", async () => {
    await mount();
    act(() => typeInto(docs.activeId));
    await act(async () => root.unmount());
    await closeRequest();
    const box = sh.take("plugin:dialog|message");
    expect(box.args.message).toBe('"App.tsx" has unsaved changes. Quit without saving?');
    await act(async () => box.resolve("Cancel"));
    expect(sh.held.map((h) => h.cmd)).not.toContain("plugin:window|destroy");
    // Documents that draw again are asked about instead.
    root = createRoot(document.createElement("div"));
    await act(async () => root.render(<Probe />));
  });

  it("listens before the first draw: a request then closes the window, as nothing can be unsaved yet", async () => {
    await guardCloseRequests();
    expect(sh.active("zelvora://close-requested")).toEqual(["Window"]);
    await closeRequest();
    expect(sh.take("plugin:window|destroy").args).toEqual({ label: "main" });
    root = createRoot(document.createElement("div"));
  });

  it("a reload asks as quitting does when a tab is dirty, and reloads only when agreed", async () => {
    const { pageLoader } = await import("../platform/window");
    const reload = vi.spyOn(pageLoader, "reload").mockImplementation(() => {});
    await mount();
    expect(sh.active("zelvora://reload-requested")).toEqual(["Window"]);
    const reloadRequest = async () => {
      act(() => sh.fire("zelvora://reload-requested", null));
      await flush();
    };
    await reloadRequest();
    expect(reload).toHaveBeenCalledTimes(1);

    act(() => typeInto(docs.activeId));
    await reloadRequest();
    const box = sh.take("plugin:dialog|message");
    expect(box.args.message).toBe('"App.tsx" has unsaved changes. Quit without saving?');
    await act(async () => box.resolve("Cancel"));
    expect(reload).toHaveBeenCalledTimes(1);
    await reloadRequest();
    await act(async () => sh.take("plugin:dialog|message").resolve("Discard Changes"));
    expect(reload).toHaveBeenCalledTimes(2);
    reload.mockRestore();
  });

  it("a mount, unmount and mount again leaves one listener of each", async () => {
    await mount(true);
    await flush();
    expect(sh.active("zelvora://close-requested")).toEqual(["Window"]);
    expect(sh.active("zelvora://reload-requested")).toEqual(["Window"]);
    expect(sh.active("zelvora://drag-drop").sort()).toEqual(["Webview", "Window"]);
  });
});
