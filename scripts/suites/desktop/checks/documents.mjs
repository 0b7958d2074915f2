// Documents in the real window: open through the page's open path, edit, save to disk, drops, and
// the quit guard. Files are opened through the page's test hooks (the native file dialog cannot be
// driven), which exist only under ZELVORA_AUTOMATION=1.
import { execFileSync } from "node:child_process";
import { chmodSync, linkSync, mkdirSync, readFileSync, rmSync, statSync, truncateSync, writeFileSync } from "node:fs";
import { basename, dirname, join } from "node:path";
import { assertEq, scaled, settle, until } from "../driver.mjs";
import { clickOn, typeKeysyms } from "../page.mjs";

const hook = (drv, name, ...args) =>
  drv.evaluate(`await window.__zelvoraTest.run(...args); return true;`, name, ...args).then(() => undefined);
const tabs = (drv) =>
  drv.evaluate(`return (await window.__zelvoraTest.run("tabs")).map((t) => ({ name: t.name, path: t.path ?? null, dirty: t.dirty, text: t.text }));`);
const activeTab = (drv) =>
  drv.evaluate(`const T = window.__zelvoraTest; const id = await T.run("activeId"); return (await T.run("tabs")).find((t) => t.id === id);`);
const toast = (drv) => drv.evaluate(`return document.querySelector(".toast")?.textContent ?? null`);

/** Opens `path` in a tab and types `typed` at the start of its text. */
async function openAndType(drv, path, typed) {
  await until("the test hooks", () => drv.evaluate(`return !!window.__zelvoraTest`));
  await hook(drv, "openPath", path);
  await until(`${path} active`, async () => (await activeTab(drv))?.path === path);
  await drv.evaluate(`const t = document.querySelector(".ed-ta"); t.focus(); t.setSelectionRange(0, 0); return true;`);
  for (const k of typed) await drv.press(k);
  await until("the typed text", async () => (await activeTab(drv)).text.startsWith(typed));
}

const file = (drv, name, bytes) => {
  const p = join(drv.home, "docs", name);
  mkdirSync(join(drv.home, "docs"), { recursive: true });
  writeFileSync(p, bytes);
  return p;
};

export const checks = [
  // 30,000 lines: one request; 250,000 lines: a reply of some 30 MB, read in several pieces.
  ...[30000, 250000].map((lines) => ({ name: `a reply of ${lines} lines arrives whole, read in the worker, and the replies after it stay behind it`, run: async (drv) => {
    const line = 'caf\u00e9 \u65e5\u672c \u{1f600} "quoted" back\\slash \u2028 tab\t end';
    const text = Array.from({ length: lines }, (_, i) => `${i} ${line}`).join("\n") + "\n";
    const p = file(drv, "large.txt", text);
    await until("the test hooks", () => drv.evaluate(`return !!window.__zelvoraTest`));
    const got = await drv.evaluate(`const S = window.__ZELVORA_SHELL__;
      const order = [];
      const big = S.invoke("read_file", { path: args[0] }).then((r) => (order.push("read_file"), r));
      const small = S.invoke("core_info").then(() => order.push("core_info"));
      const [r] = await Promise.all([big, small]);
      const rows = r.plan.rows;
      const want = args[1].split("\\n");
      const read = rows.every((row, i) => row.line === i && row.spans.map((s) => s.text).join("") === want[i]);
      const reads = await window.__zelvoraTest.run("replyReads");
      const reader = [reads.inWorker > 0, reads.onPage];
      return [order, r.text.length, r.text === args[1], rows.length, read, reader];`, p, text);
    assertEq(got, [["read_file", "core_info"], text.length, true, lines, true, [true, 0]], "the order, the text, its rows, and the worker that read them");
  } })),
  { name: "a file opened, edited and saved has the edit on disk and a clean tab", run: async (drv) => {
    const p = file(drv, "notes.txt", "alpha\nbeta\n");
    await openAndType(drv, p, "x");
    await hook(drv, "save");
    await until("the clean tab", async () => !(await activeTab(drv)).dirty);
    assertEq(readFileSync(p, "utf8"), "xalpha\nbeta\n", "bytes on disk");
    // Opening the same path again only activates its tab.
    await hook(drv, "openPath", p);
    assertEq((await tabs(drv)).filter((t) => t.path === p).length, 1, "tabs holding the file");
  } },
  { name: "a CRLF file is written back with CRLF", run: async (drv) => {
    const p = file(drv, "dos.txt", "one\r\ntwo\r\n");
    await openAndType(drv, p, "z");
    assertEq((await activeTab(drv)).text, "zone\ntwo\n", "text in the tab");
    await hook(drv, "save");
    await until("the clean tab", async () => !(await activeTab(drv)).dirty);
    assertEq(readFileSync(p, "latin1"), "zone\r\ntwo\r\n", "bytes on disk");
  } },
  { name: "a read-only target stays dirty, and the toast says the save failed", run: async (drv) => {
    const p = file(drv, "locked.txt", "keep\n");
    // Root ignores permission bits, so as root the file is made immutable instead.
    const root = process.getuid() === 0;
    const lock = (on) => (root ? execFileSync("chattr", [on ? "+i" : "-i", p]) : chmodSync(p, on ? 0o444 : 0o644));
    lock(true);
    try {
      await openAndType(drv, p, "q");
      await hook(drv, "save");
      const shown = await until("the toast", () => toast(drv));
      if (!shown.startsWith(`Save failed — ${p}: `)) throw new Error(`toast ${shown}`);
      assertEq((await activeTab(drv)).dirty, true, "still dirty");
      assertEq(readFileSync(p, "utf8"), "keep\n", "bytes on disk");
    } finally {
      lock(false);
    }
  } },
  // Regression: where no new file could be made beside it, the save emptied the file and wrote it
  // again in place, so a full disk left it cut; later such a save was refused. It is rewritten in
  // place now, after the room for it is taken.
  { name: "a save where the folder takes no new file rewrites the file in place, and keeps the old bytes on a full disk", run: async (drv) => {
    const root = process.getuid() === 0;
    const disk = join(drv.home, "small");
    mkdirSync(disk, { recursive: true });
    let mounted = false;
    if (root) {
      try {
        execFileSync("mount", ["-t", "tmpfs", "-o", "size=1m", "tmpfs", disk]);
        mounted = true;
      } catch {
        // Without mounts the folder alone is locked.
      }
    }
    const folder = join(disk, "locked");
    mkdirSync(folder, { recursive: true });
    const p = join(folder, "full.txt");
    // Whole pages of the tmpfs: the two letters typed need one more.
    const old = `${"x".repeat(4095)}\n`.repeat(10);
    writeFileSync(p, old);
    if (mounted) {
      // The rest of the disk taken, so that rewriting the file in place runs out of room.
      try {
        writeFileSync(join(disk, "filler"), Buffer.alloc(4 << 20));
      } catch {
        // ENOSPC: the disk is full, as intended.
      }
    }
    const lock = (on) => (root ? execFileSync("chattr", [on ? "+i" : "-i", folder]) : chmodSync(folder, on ? 0o555 : 0o755));
    lock(true);
    try {
      await openAndType(drv, p, "qq");
      if (mounted) {
        await hook(drv, "save");
        const want = `Save failed — ${p}: No space left on device (os error 28)`;
        const shown = await until("the toast", async () => (await toast(drv)) === want && want).catch(() => toast(drv));
        assertEq(shown, want, "toast");
        assertEq((await activeTab(drv)).dirty, true, "still dirty");
        assertEq(readFileSync(p, "utf8") === old, true, "bytes on disk unchanged");
        rmSync(join(disk, "filler"), { force: true });
      }
      // With room on the disk the same tab saves, the folder still taking no new file.
      await hook(drv, "save");
      await until("the clean tab", async () => !(await activeTab(drv)).dirty);
      assertEq(readFileSync(p, "utf8") === `qq${old}`, true, "the new bytes on disk");
    } finally {
      lock(false);
      if (mounted) execFileSync("umount", ["-l", disk]);
    }
  } },
  { name: "a drop of two files opens each once and says so", run: async (drv) => {
    const a = file(drv, "first.py", "print(1)\n");
    const b = file(drv, "second.rs", "fn main() {}\n");
    const toasts = [];
    // An earlier check's toast may still be on screen.
    const earlier = await toast(drv);
    await drv.dropFile([a, b], 600, 400);
    await until("the toast", async () => {
      const t = await toast(drv);
      if (t && t !== earlier && !toasts.includes(t)) toasts.push(t);
      return t === "Opening 2 files";
    });
    const opened = await until("both tabs", async () => {
      const list = await tabs(drv);
      return list.some((t) => t.path === b) && list;
    });
    assertEq([a, b].map((p) => opened.filter((t) => t.path === p).length), [1, 1], "tabs per file");
    assertEq(toasts, ["Opening 2 files"], "toasts");
  } },
  // Regression: a dropped file the backend refused showed "Opening NAME" and then nothing, and Open
  // File… closed its dialog without a word; only the folder tree said why.
  { name: "a file the backend refuses says why on every way of opening it: a drop, Open File… and the folder tree", run: async (drv) => {
    // Typed into the file dialog, so its path is one of lower-case letters, digits and "-/.".
    const folder = `/tmp/zelvora-refused-${process.pid}`;
    rmSync(folder, { recursive: true, force: true });
    mkdirSync(folder);
    try {
      const huge = join(folder, "huge.log");
      writeFileSync(huge, "");
      truncateSync(huge, 136000000);
      // A save in place killed part way, as the headless driver under a file size limit is.
      const cut = join(folder, "cut.txt"), old = "o".repeat(1 << 20);
      writeFileSync(cut, old);
      linkSync(cut, join(folder, "other.txt"));
      const save = `write_file\t${JSON.stringify({ path: cut, text: "n".repeat(4 << 20), eol: "LF" })}\n`;
      const dispatch = join(dirname(dirname(drv.app)), "zel-dispatch");
      try {
        execFileSync("bash", ["-c", 'ulimit -c 0 -f 2048; exec "$0"', dispatch], { input: save, env: { ...process.env, HOME: drv.home }, stdio: ["pipe", "ignore", "ignore"] });
      } catch {
        // Killed by the limit, as meant.
      }
      const { dev, ino } = statSync(cut, { bigint: true });
      const copy = join(drv.home, ".local/share/com.quendal.zelvora/unfinished-saves", `${dev.toString(16)}-${ino.toString(16)}.old`);
      assertEq(readFileSync(copy, "utf8") === old, true, "the copy holds the old text");
      const reasons = [
        [huge, `${huge}: file too large (136000000 bytes; at most 134217722 are read)`],
        [cut, `${cut}: a save of this file did not finish, and its earlier content is kept in ${copy}; compare the two, then move or remove that copy to open or save this file`],
      ];
      await until("the test hooks", () => drv.evaluate(`return !!window.__zelvoraTest`));
      await hook(drv, "openFolder", folder);
      await until("the listing", () => drv.evaluate(`return document.querySelectorAll(".dock-body .trow").length === 3`));
      const before = (await tabs(drv)).length;
      const ways = [
        ["a drop", (p) => drv.dropFile(p, 600, 400)],
        ["Open File…", async (p) => {
          await clickOn(drv, ".ed-ta");
          await drv.press("o", ["Control"]);
          // A path typed into the dialog opens its location field.
          await drv.answerDialog("Open File", "slash");
          await typeKeysyms(drv, p.slice(1));
          drv.systemKey("Return");
        }],
        ["the folder tree", (p) => clickOn(drv, ".trow", basename(p))],
      ];
      for (const [way, open] of ways) {
        for (const [p, reason] of reasons) {
          const want = `Open failed — ${reason}`;
          await open(p);
          const shown = await until(`the reason, on ${way}`, async () => (await toast(drv)) === want && want, 30000).catch(() => toast(drv));
          assertEq(shown, want, `the toast on ${way}`);
        }
      }
      assertEq((await tabs(drv)).length, before, "tabs");
      rmSync(copy);
    } finally {
      rmSync(folder, { recursive: true, force: true });
    }
  } },
  // Regression: a name of Latin-1 bytes was listed with U+FFFD in its path, so a click opened
  // nothing, or the file really named with U+FFFD beside it, and a save went there.
  { name: "a file whose name is not UTF-8 is refused from the folder tree, and never opens the one named with U+FFFD", run: async (drv) => {
    const folder = join(drv.home, "names");
    mkdirSync(folder, { recursive: true });
    writeFileSync(Buffer.concat([Buffer.from(join(folder, "caf")), Buffer.from([0xe9]), Buffer.from(".txt")]), "latin-1 name\n");
    const real = join(folder, "caf\ufffd.txt");
    writeFileSync(real, "utf-8 name\n");
    await until("the test hooks", () => drv.evaluate(`return !!window.__zelvoraTest`));
    await hook(drv, "openFolder", folder);
    await until("the listing", () => drv.evaluate(`return document.querySelectorAll(".dock-body .trow").length === 2`));
    const refusal = `Open failed — ${real}: the file's name is not valid UTF-8 (shown with \ufffd), so it cannot be opened here; rename it to open it`;
    for (const i of [0, 1]) {
      const at = await drv.evaluate(`const r = document.querySelectorAll(".dock-body .trow")[args[0]].getBoundingClientRect();
        return [r.left + r.width / 2, r.top + r.height / 2];`, i);
      await drv.click(at[0], at[1]);
      await settle(500);
    }
    const shown = await until("the refusal", async () => (await toast(drv)) === refusal && refusal).catch(() => toast(drv));
    assertEq(shown, refusal, "the toast");
    const opened = (await tabs(drv)).filter((t) => t.path?.startsWith(folder));
    assertEq(opened.map((t) => [t.path, t.text]), [[real, "utf-8 name\n"]], "tabs of the folder");
  } },
  { name: "quitting with one and with two dirty tabs asks with the exact texts and keeps the window on Cancel", run: async (drv) => {
    // The read-only file's tab is still dirty.
    const dirty = async () => (await tabs(drv)).filter((t) => t.dirty).map((t) => t.name);
    assertEq(await dirty(), ["locked.txt"], "dirty tabs");
    const quit = async (key) => {
      drv.requestClose();
      await drv.answerDialog("Unsaved changes", key);
    };
    await quit("Escape");
    await settle(500);
    assertEq(drv.running(), true, "running after Cancel");
    await openAndType(drv, join(drv.home, "docs", "first.py"), "#");
    await quit("Escape");
    await settle(500);
    assertEq(drv.running(), true, "running after the second Cancel");
    assertEq(await drv.evaluate(`return window.__zelvoraTest.notes()`), [
      'message: "locked.txt" has unsaved changes. Quit without saving?',
      "message: 2 files have unsaved changes. Quit without saving?",
    ], "questions");
    drv.requestClose();
    await drv.confirmDialog("Unsaved changes");
    await until("the program to end", () => !drv.running(), 10000);
  } },
  // The runner starts a new program here: the last one has ended. A close request that comes while
  // the page's thread is taken is asked about by the shell, with the question the page told it last:
  // the page, free again, asks nothing more, and the unsaved tab is still there.
  ...[
    ["a small file while the page runs a long task", "busy.txt", "b\n"],
    ["a 3 MB one-line JSON right after a key", "big.json", `[${Array.from({ length: 100000 }, (_, i) => `{"id":${i},"name":"item"}`).join(",")}]`],
  ].map(([what, name, text]) => ({ name: `a close request on ${what} is asked about at once, naming the unsaved tab`, start: {}, run: async (drv) => {
    const p = file(drv, name, text);
    await until("the test hooks", () => drv.evaluate(`return !!window.__zelvoraTest`));
    await hook(drv, "openPath", p);
    await until(`${name} active`, () => drv.evaluate(`const T = window.__zelvoraTest; const id = await T.run("activeId");
      return (await T.run("tabs")).find((t) => t.id === id)?.path === args[0];`, p), 60000);
    await drv.evaluate(`const t = document.querySelector(".ed-ta"); t.focus(); t.setSelectionRange(0, 0); return true;`);
    await drv.press("w");
    // Once the key has made the tab dirty, the page's thread stays taken for a while.
    await drv.evaluate(`const T = window.__zelvoraTest;
      while (!(await T.run("tabs")).some((t) => t.dirty)) await new Promise((r) => setTimeout(r, 20));
      setTimeout(() => { const end = Date.now() + args[0]; while (Date.now() < end); }, 0);
      return true;`, 8000 + scaled(200));
    // The page's timer takes its thread before the request comes.
    await settle(200);
    drv.requestClose();
    await drv.answerDialog("Unsaved changes", "Escape");
    await settle(500);
    assertEq(drv.running(), true, "running after Cancel");
    const question = `message: "${name}" has unsaved changes. Quit without saving?`;
    assertEq(drv.notes().at(-1), `${question} [plain, default Cancel]`, "the question shown");
    // The page, free again, takes the request up and leaves it to the shell's answer.
    await until("the page free again", () => drv.evaluate(`return true`), 60000);
    await settle(500);
    assertEq(drv.notes().filter((n) => n.startsWith(question)).length, 1, "questions shown");
    assertEq((await drv.evaluate(`return window.__zelvoraTest.notes()`)).filter((n) => n === question), [], "questions the page asked");
    assertEq((await tabs(drv)).find((t) => t.path === p)?.dirty, true, "the tab still unsaved");
  } })),
  { name: "a close request while the page draws one edit after another asks, and quits on Discard", run: async (drv) => {
    await until("the editor", () => drv.evaluate(`return !!document.querySelector(".ed-ta")`));
    // Edits as fast as the page takes them, each drawn, for a few seconds (a busy machine's first
    // edit of the long line the last check left can take longer than that).
    await drv.evaluate(
      `const ta = document.querySelector(".ed-ta");
       const end = Date.now() + args[0];
       const edit = () => {
         if (Date.now() > end) return;
         ta.setRangeText("y", ta.selectionStart, ta.selectionStart, "end");
         ta.dispatchEvent(new Event("input", { bubbles: true }));
         setTimeout(edit, 0);
       };
       ta.focus();
       edit();
       window.__drawn = false;
       requestAnimationFrame(() => (window.__drawn = true));
       return true;`,
      scaled(4000),
    );
    await until("the first edit drawn", () => drv.evaluate(`return window.__drawn`));
    drv.requestClose();
    await drv.confirmDialog("Unsaved changes");
    await until("the program to end", () => !drv.running(), 10000);
  } },
  { name: "saving an edited Latin-1 file asks first, and Cancel leaves its bytes untouched", run: async (drv) => {
    const bytes = Buffer.from("caf\xe9\n", "latin1");
    const p = file(drv, "latin1.txt", bytes);
    await openAndType(drv, p, "x");
    assertEq((await activeTab(drv)).text, "xcaf\uFFFD\n", "text in the tab");
    // The save waits for the question: it is not awaited here.
    await drv.evaluate(`window.__saved = false; window.__zelvoraTest.run("save").then(() => (window.__saved = true)); return true;`);
    await drv.answerDialog("Not valid UTF-8", "Escape");
    await until("the save to end", () => drv.evaluate("return window.__saved"));
    assertEq(readFileSync(p).equals(bytes), true, "bytes on disk");
    assertEq((await activeTab(drv)).dirty, true, "still dirty");
    const notes = await drv.evaluate(`return window.__zelvoraTest.notes()`);
    assertEq(notes.filter((n) => n.includes("not valid UTF-8")), [
      'message: "latin1.txt" is not valid UTF-8: its undecodable bytes are shown as replacement characters (\uFFFD). ' +
        "Saving writes the file as UTF-8 with those characters in their place. Save it anyway?",
    ], "the question");
  } },
  { name: "fix on save keeps the React import a .tsx file's JSX needs and removes the unused one", run: async (drv) => {
    const p = file(drv, "view.tsx", 'import React from "react";\nimport { useState } from "react";\n\nexport const View = () => <div />;\n');
    await openAndType(drv, p, " ");
    await hook(drv, "save");
    await until("the clean tab", async () => !(await activeTab(drv)).dirty);
    assertEq(readFileSync(p, "utf8"), ' import React from "react";\n\nexport const View = () => <div />;\n', "bytes on disk");
  } },
];
