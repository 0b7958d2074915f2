// The global shortcuts in the real window: keys pressed as a user presses them reach the backend
// and the native dialogs. The file to save is opened through the page's test hooks (ZELVORA_AUTOMATION=1).
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { assertEq, settle, until } from "../driver.mjs";

const tabs = (drv) => drv.evaluate(`return (await window.__zelvoraTest.run("tabs")).map((t) => ({ path: t.path ?? null, dirty: t.dirty }));`);
const activeTab = (drv) =>
  drv.evaluate(`const T = window.__zelvoraTest; const id = await T.run("activeId"); return (await T.run("tabs")).find((t) => t.id === id);`);
const focusEditor = (drv) => drv.evaluate(`const t = document.querySelector(".ed-ta"); t.focus(); t.setSelectionRange(0, 0); return true;`);

export const checks = [
  { name: "Mod+S saves the active file through the backend", run: async (drv) => {
    const dir = join(drv.home, "keys");
    mkdirSync(dir, { recursive: true });
    const p = join(dir, "saved.txt");
    writeFileSync(p, "one\n");
    await until("the test hooks", () => drv.evaluate(`return !!window.__zelvoraTest`));
    await drv.evaluate(`await window.__zelvoraTest.run("openPath", args[0]); return true;`, p);
    await until("the file's tab", async () => (await activeTab(drv))?.path === p);
    await focusEditor(drv);
    await drv.press("k");
    await until("the edit", async () => (await activeTab(drv)).dirty);
    await drv.press("s", ["Control"]);
    await until("the clean tab", async () => !(await activeTab(drv)).dirty);
    assertEq(readFileSync(p, "utf8"), "kone\n", "bytes on disk");
  } },
  { name: "Mod+O opens the file dialog, and closing it with Escape opens nothing", run: async (drv) => {
    await until("the test hooks", () => drv.evaluate(`return !!window.__zelvoraTest`));
    const before = await tabs(drv);
    await focusEditor(drv);
    await drv.press("o", ["Control"]);
    await drv.answerDialog("Open File", "Escape");
    await until("the dialog to close", () => {
      try {
        drv.poke("shown", "Open File");
        return false;
      } catch {
        return true;
      }
    });
    await settle(500);
    assertEq(await tabs(drv), before, "tabs after the dialog closed");
  } },
];
