// The assistant in the real window, against a fake provider on 127.0.0.1 and the private Secret
// Service of the run: the key's road, streaming, Stop, Fix with its context, Apply and failures.
import { execFileSync, spawn } from "node:child_process";
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { fakeProvider } from "../fake-provider.mjs";
import { assertEq, until } from "../driver.mjs";
import { clickOn, clipboard, hook, hooksReady as hooks, setClipboard, texts, typeKeysyms } from "../page.mjs";

const provider = await fakeProvider();
const KEY = "sk-desk-7Q";
const F = "```";

const text = (drv, sel) => drv.evaluate("const e = document.querySelector(args[0]); return e ? e.textContent : null;", sel);

/** The key the Secret Service of this run holds, read by the backend driver on the same bus. */
const storedKey = (drv) =>
  execFileSync(join(drv.tools, "..", "zel-dispatch"), { input: "assist_key_load\t{}\n", env: process.env }).toString().trim();

async function typeText(drv, s) {
  for (const ch of s) await drv.press(ch);
}

/** Replaces a settings field's value as a user does: click, select all, type. */
async function fillField(drv, index, value) {
  const r = await drv.evaluate(
    "const b = document.querySelectorAll('.as-field input')[args[0]].getBoundingClientRect(); return { x: b.x + 20, y: b.y + b.height / 2 };",
    index,
  );
  await drv.click(r.x, r.y);
  await drv.press("a", ["Control"]);
  await drv.press("Backspace");
  await typeText(drv, value);
}

async function saveSettings(drv, { baseUrl, key }) {
  await clickOn(drv, ".menubar .menu", "Assist");
  await clickOn(drv, ".menu-item > span", "AI Assist Settings…");
  await until("the settings panel", () => text(drv, ".assist-settings .lp-panel-head"));
  if (baseUrl !== undefined) await fillField(drv, 0, baseUrl);
  if (key !== undefined) await fillField(drv, 2, key);
  await clickOn(drv, ".as-actions button", "Save");
  await until("the panel to close", async () => (await text(drv, ".assist-settings")) === null);
}

async function openDocument(drv, name, content) {
  await hooks(drv);
  const path = join(drv.home, name);
  writeFileSync(path, content);
  await hook(drv, "openPath", path);
  await until(`${name} in the editor`, () => drv.evaluate("return document.querySelector('.ed-ta').value === args[0]", content));
}

/** Selects `count` characters from offset `from` with the keyboard, so the editor reports the selection. */
async function selectChars(drv, from, count) {
  await clickOn(drv, ".ed-ta");
  await drv.press("Home", ["Control"]);
  for (let i = 0; i < from; i++) await drv.press("ArrowRight");
  for (let i = 0; i < count; i++) await drv.press("ArrowRight", ["Shift"]);
}

/**
 * Records every toast the page shows from now on, so a check that is slow to look still sees a
 * toast that is gone again; resolves to the texts seen so far each time it is called.
 */
async function watchToasts(drv) {
  await drv.evaluate(`if (!window.__zelvoraToasts) {
      window.__zelvoraToasts = [];
      new MutationObserver(() => {
        const t = document.querySelector(".toast")?.textContent;
        if (t && window.__zelvoraToasts.at(-1) !== t) window.__zelvoraToasts.push(t);
      }).observe(document.body, { childList: true, subtree: true, characterData: true });
    }
    return true;`);
  return () => drv.evaluate("return window.__zelvoraToasts");
}

/** The run's own Secret Service, on the bus the programs of the checks share. */
const secrets = (...args) =>
  execFileSync("dbus-send", ["--session", "--print-reply=literal", "--dest=org.freedesktop.secrets", ...args]).toString();
const loginCollection = () => secrets("/org/freedesktop/secrets", "org.freedesktop.Secret.Service.ReadAlias", "string:default").trim();
/** Locks the keyring as a screen lock does. */
const lockKeyring = () => secrets("/org/freedesktop/secrets", "org.freedesktop.Secret.Service.Lock", `array:objpath:${loginCollection()}`);
const keyringLocked = () =>
  secrets(loginCollection(), "org.freedesktop.DBus.Properties.Get", "string:org.freedesktop.Secret.Collection", "string:Locked").includes("true");
const KEYRING_PASSWORD = "zelvora-test"; // private-keyring.sh's

/** Waits for the keyring's own unlock prompt on the display, then answers it: Escape, or the password. */
async function answerUnlockPrompt(drv, password) {
  await drv.waitDialog("Unlock Login Keyring", { anyProgram: true });
  if (password) await typeKeysyms(drv, password);
  drv.systemKey(password ? "Return" : "Escape");
}

/** Unlocks the keyring through the backend driver's read of the key, as the checks after these need it. */
async function unlockKeyring(drv) {
  if (!keyringLocked()) return;
  const read = new Promise((resolve) => {
    const child = spawn(join(drv.tools, "..", "zel-dispatch"), { env: process.env });
    child.on("exit", resolve);
    child.stdin.end("assist_key_load\t{}\n");
  });
  await answerUnlockPrompt(drv, KEYRING_PASSWORD);
  await read;
  if (keyringLocked()) throw new Error("the keyring stayed locked");
}

const lastRequest = () => provider.requests.at(-1);

/**
 * Records, after every change of the page and on every frame from now on, where the Stop button of
 * the panel stands while it shows one, and how tall the panel's scrolled text is; `samples` gives
 * what was seen and stops.
 */
async function watchStop(drv, panel) {
  await drv.evaluate(`const seen = (window.__zelvoraStops = []);
    const look = () => {
      const stop = [...document.querySelectorAll(args[0] + " .assist-btn")].find((b) => b.textContent === "Stop");
      const area = document.querySelector(args[0] + " .assist-body, " + args[0] + " .assist-stream");
      if (stop && area) {
        const r = stop.getBoundingClientRect();
        seen.push({ x: r.left + r.width / 2, y: r.top + r.height / 2, text: area.scrollHeight, shown: area.clientHeight });
      }
    };
    const changes = new MutationObserver(look);
    changes.observe(document.body, { childList: true, subtree: true, characterData: true });
    const tick = () => {
      look();
      if (window.__zelvoraWatch) requestAnimationFrame(tick);
    };
    window.__zelvoraWatch = () => changes.disconnect();
    requestAnimationFrame(tick);
    return true;`, panel);
  return () => drv.evaluate("window.__zelvoraWatch?.(); window.__zelvoraWatch = null; return window.__zelvoraStops");
}

/** Stop stood still on every look while the panel's text grew past what it shows. */
function stoodStill(samples, what) {
  if (samples.length < 2) throw new Error(`${what}: Stop seen ${samples.length} times`);
  const [first, last] = [samples[0], samples.at(-1)];
  if (last.text <= last.shown) throw new Error(`${what}: the text (${last.text} px) never ran past the ${last.shown} px shown`);
  const moved = samples.find((p) => Math.abs(p.x - first.x) > 0.5 || Math.abs(p.y - first.y) > 0.5);
  if (moved) throw new Error(`${what}: Stop moved from (${first.x}, ${first.y}) to (${moved.x}, ${moved.y}) with ${moved.text} px of text`);
  return first;
}
const activeTab = (drv) =>
  drv.evaluate(`const T = window.__zelvoraTest; const id = await T.run("activeId");
    return (await T.run("tabs")).find((t) => t.id === id);`);
const userMessage = () => lastRequest().body.messages[1].content;
const webStorage = (drv) => drv.evaluate("return Object.fromEntries(Object.keys(localStorage).map((k) => [k, localStorage.getItem(k)]))");

/**
 * Explains the first word, then asks the fix dialog for the document: both show `failure` with Retry
 * and no Apply, and the text stays `original`. `beforeDialog` sets the provider's second answer.
 */
async function failsWithRetry(drv, failure, original, beforeDialog = () => {}) {
  await selectChars(drv, 0, 5);
  await clickOn(drv, ".sel-bubble button", "Explain");
  assertEq(await until("the popup's error", () => text(drv, ".assist-pop .assist-err")), failure, "popup error");
  assertEq(await texts(drv, ".assist-pop button"), ["Retry", "Copy", "✕"], "popup buttons");
  await clickOn(drv, ".assist-pop .assist-x");
  beforeDialog();
  await clickOn(drv, ".ed-ta");
  await drv.press("E", ["Control", "Shift"]);
  assertEq(await until("the dialog's error", () => text(drv, ".assist-edit .assist-err")), failure, "dialog error");
  assertEq(await texts(drv, ".assist-edit button"), ["Retry", "✕"], "dialog buttons");
  await drv.press("Escape");
  await until("the dialog to close", async () => (await text(drv, ".assist-edit")) === null);
  assertEq(await drv.evaluate("return document.querySelector('.ed-ta').value"), original, "the text");
}

export const checks = [
  { name: "a saved API key goes to the credential store and never to web storage", run: async (drv) => {
    await hooks(drv);
    await saveSettings(drv, { baseUrl: provider.url, key: KEY });
    await until("the key in the Secret Service", () => storedKey(drv) === `OK "${KEY}"`);
    const stored = await webStorage(drv);
    for (const [k, v] of Object.entries(stored)) if (v.includes(KEY)) throw new Error(`web storage ${k} holds the key`);
    const entry = JSON.parse(stored["zelvora-assist"]);
    assertEq([entry.base_url, "api_key" in entry], [provider.url, false], "the stored entry");
  } },

  { name: "after a reload, Explain on three characters sends them with the stored key and streams with the caret", run: async (drv) => {
    await drv.evaluate("window.__zelvoraOldPage = true; location.reload(); return true");
    await until("the reloaded page's hooks", () => drv.evaluate("return !window.__zelvoraOldPage && !!window.__zelvoraTest"), 20000);
    await openDocument(drv, "explain.ts", "const alpha = 1;\n");
    provider.answer({ pieces: ["**lph** is", " part of", " a name."], holdAt: 2 });
    await selectChars(drv, 7, 3);
    await clickOn(drv, ".sel-bubble button", "Explain");
    await until("the first pieces with the caret", async () => (await text(drv, ".assist-pop .assist-body")) === "lph is part of▍");
    assertEq(await text(drv, ".assist-pop .assist-title"), "Explain selection", "title");
    assertEq(lastRequest().headers.authorization, `Bearer ${KEY}`, "Authorization header");
    assertEq(userMessage(), `Code:\n${F}\nlph\n${F}`, "the code sent");
    provider.release();
    await until("the whole answer", async () => (await text(drv, ".assist-pop .assist-body")) === "lph is part of a name.");
    assertEq(await drv.evaluate("return !!document.querySelector('.assist-pop .assist-dot.done')"), true, "done dot");
    await clickOn(drv, ".assist-pop .assist-x");
  } },

  { name: "Stop keeps the explanation streamed so far", run: async (drv) => {
    provider.answer({ pieces: ["First", " second", " third"], holdAt: 1 });
    await selectChars(drv, 0, 5);
    await clickOn(drv, ".sel-bubble button", "Explain");
    await until("the first piece", async () => (await text(drv, ".assist-pop .assist-body")) === "First▍");
    await clickOn(drv, ".assist-pop .assist-btn", "Stop");
    // The backend hangs up once it has seen the cancel: nothing more can arrive after that.
    await until("the backend to drop the stream", () => lastRequest().dropped);
    assertEq(await text(drv, ".assist-pop .assist-body"), "First", "text after Stop");
    assertEq(
      await drv.evaluate("return [...document.querySelectorAll('.assist-pop button')].map((b) => b.textContent)"),
      ["Copy", "✕"],
      "buttons after Stop",
    );
    await drv.press("Escape");
    await until("the popup to close", async () => (await text(drv, ".assist-pop")) === null);
  } },

  { name: "Copy in the explain popup puts the answer on the system clipboard", run: async (drv) => {
    provider.answer({ pieces: ["Use **map**", " here."] });
    await selectChars(drv, 0, 5);
    await clickOn(drv, ".sel-bubble button", "Explain");
    await until("the answer", async () => (await text(drv, ".assist-pop .assist-body")) === "Use map here.");
    setClipboard("before");
    await clickOn(drv, ".assist-pop .assist-btn", "Copy");
    await until("the answer on the clipboard", () => clipboard() === "Use **map** here.");
    await until("the toast", async () => (await text(drv, ".toast")) === "Copied");
    await clickOn(drv, ".assist-pop .assist-x");
  } },

  { name: "a long explanation shows its own lines, one after another, wherever it is scrolled", run: async (drv) => {
    const count = 6000;
    const answer = Array.from({ length: count }, (_, i) => `Line ${i} tells **part ${i}** of it.`).join("\n");
    provider.answer({ pieces: answer.match(/[\s\S]{1,64}/g) });
    await selectChars(drv, 0, 5);
    await clickOn(drv, ".sel-bubble button", "Explain");
    await until("the whole answer", () => drv.evaluate("return !!document.querySelector('.assist-pop .assist-dot.done')"));
    for (const at of [0, 0.37, 0.71, 1]) {
      // The numbers of the lines drawn down the middle of the body, read from what is on screen.
      const shown = await drv.evaluate(`const body = document.querySelector(".assist-pop .assist-body");
        body.scrollTop = args[0] * (body.scrollHeight - body.clientHeight);
        await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
        const b = body.getBoundingClientRect();
        const seen = [];
        for (let y = b.top + 12; y < b.bottom - 12; y += 6) {
          // Between paragraphs (their margins) there is none.
          const p = document.elementFromPoint(b.left + 40, y)?.closest("p");
          const n = p ? Number(/^Line (\\d+) /.exec(p.textContent)?.[1] ?? -1) : null;
          if (n !== null && seen.at(-1) !== n) seen.push(n);
        }
        return seen;`, at);
      const where = `the lines shown at ${at} of the way down: ${shown.join(" ")}`;
      if (shown.length < 5 || shown.some((n, i) => n < 0 || (i > 0 && n !== shown[i - 1] + 1))) throw new Error(where);
      if (at === 0 && shown[0] !== 0) throw new Error(where);
      if (at === 1 && shown.at(-1) !== count - 1) throw new Error(where);
    }
    await clickOn(drv, ".assist-pop .assist-x");
  } },

  { name: "Fix by its shortcut on a document just opened sends no context, and Apply is one undo step", run: async (drv) => {
    // Opening a file analyses nothing, so nothing is shown for it yet.
    const original = "import os, sys\n\n\ndef f():\n    return 1+ 2\n";
    await openDocument(drv, "fix.py", original);
    const proposal = "import os\nimport sys\n\n\ndef f():\n    return 1 + 2";
    provider.answer({ pieces: [`${F}python\n`, `${proposal}\n`, `${F}\n`] });
    await clickOn(drv, ".ed-ta");
    await drv.press("a", ["Control"]);
    await drv.press("E", ["Control", "Shift"]);
    await until("the diff", () => text(drv, ".assist-edit .diff-stat"));
    assertEq(userMessage(), `Code:\n${F}\n${original}${F}`, "the request without context");
    assertEq(await text(drv, ".assist-edit .assist-title"), `Fix · selection · ${original.length} chars`, "title");
    const toasts = await watchToasts(drv);
    await clickOn(drv, ".assist-edit-actions button", "Apply");
    await until("Applied", async () => (await toasts()).includes("Applied"));
    assertEq(await drv.evaluate("return document.querySelector('.ed-ta').value"), `${proposal}\n`, "applied text, its final line break kept");
    await hook(drv, "undo");
    await until("one undo restores the original", () => drv.evaluate("return document.querySelector('.ed-ta').value === args[0]", original));
  } },

  { name: "Fix with findings on lines 0 and 4 sends those two lines as its context", run: async (drv) => {
    // The linter looks at a document once it is edited: an Enter typed at its end.
    await openDocument(drv, "context.py", "x=1\na = 1\nb = 2\nc = 3\ny=2");
    await clickOn(drv, ".ed-ta");
    await drv.press("End", ["Control"]);
    await drv.press("Enter");
    const shown = async () => {
      const t = await activeTab(drv);
      return [...(t.diagnostics ?? []), ...(t.styleDiags ?? [])];
    };
    const findings = await until("findings on lines 0 and 4", async () => {
      const f = await shown();
      return JSON.stringify(f.map((d) => d.line)) === "[0,4]" && f;
    });
    const code = (await activeTab(drv)).text;
    provider.answer({ pieces: [`${F}\n${code}${F}\n`] });
    const before = provider.requests.length;
    await drv.press("E", ["Control", "Shift"]);
    await until("the fix request", () => provider.requests.length > before);
    const context = findings.map((d) => `Line ${d.line + 1}: ${d.message}`).join("\n");
    assertEq(userMessage(), `Context:\n${context}\n\nCode:\n${F}\n${code}${F}`, "the request");
    await until("the diff", () => text(drv, ".assist-edit .diff-stat"));
    await drv.press("Escape");
    await until("the dialog to close", async () => (await text(drv, ".assist-edit")) === null);
  } },

  { name: "Edit by its shortcut takes the instruction typed, and Apply replaces only the selection", run: async (drv) => {
    await openDocument(drv, "edit.ts", "let a = 1;\nlet b = 2;\n");
    provider.answer({ pieces: [`${F}ts\nconst b = 2;\n${F}`] });
    await selectChars(drv, 11, 10);
    await drv.press("i", ["Control"]);
    await until("the instruction box to take the keys", () =>
      drv.evaluate("return document.activeElement === document.querySelector('.assist-edit .assist-input')"));
    assertEq(await text(drv, ".assist-edit .assist-title"), "Edit · selection · 10 chars", "title");
    await typeText(drv, "use const");
    await drv.press("Enter");
    await until("the diff", () => text(drv, ".assist-edit .diff-stat"));
    assertEq(userMessage(), `Change to make:\nuse const\n\nCode:\n${F}\nlet b = 2;\n${F}`, "the request");
    await clickOn(drv, ".assist-edit-actions button", "Apply");
    await until("the edited text", () => drv.evaluate("return document.querySelector('.ed-ta').value === args[0]", "let a = 1;\nconst b = 2;\n"));
  } },

  { name: "an answer that is not streamed shows no answer text with Retry in the popup and the fix dialog, and no Apply", run: async (drv) => {
    const original = "let a = 1;\nlet b = 2;\n";
    await openDocument(drv, "unstreamed.ts", original);
    // A provider that ignores `stream` and sends one whole body.
    provider.answer({ whole: `${F}ts\nlet a = 1;\n${F}` });
    await failsWithRetry(drv, "the model backend sent no answer text", original);
  } },

  { name: "an answer cut inside an event shows the cut with Retry in the popup and the fix dialog, and no Apply", run: async (drv) => {
    const original = "let a = 1;\nlet b = 2;\n";
    await openDocument(drv, "cut.ts", original);
    provider.answer({ pieces: ["Half an ans"], cut: 'data: {"choices":[{"delta":{"content":"wer."' });
    await failsWithRetry(drv, "cannot read the model response: the answer was cut off", original, () =>
      provider.answer({ pieces: [`${F}ts\nconst a = 1;`], cut: 'data: {"choices":[{"delta":{"content":"\\n' }));
  } },

  { name: "an answer the provider cut at its token limit shows why with Retry in the popup and the fix dialog, and no Apply", run: async (drv) => {
    const original = "let a = 1;\nlet b = 2;\n";
    await openDocument(drv, "limit.ts", original);
    provider.answer({ pieces: ["The first half of an expla"], finish: "length" });
    await failsWithRetry(drv, "the answer was cut off by the provider (length)", original, () =>
      provider.answer({ pieces: [`${F}ts\nlet a = 1;\n`, "let b"], finish: "length" }));
  } },

  { name: "an emoji split over two events reaches the popup and Apply whole, and a lone half shows as U+FFFD", run: async (drv) => {
    await openDocument(drv, "emoji.ts", "let s = 1;\n");
    // JSON.stringify writes each half as its own \u escape.
    provider.answer({ pieces: ["start ", "x\ud83d", "\ude00y", " and a\ud83db", " end"] });
    await selectChars(drv, 8, 1);
    await clickOn(drv, ".sel-bubble button", "Explain");
    await until("the whole answer", () => drv.evaluate("return !!document.querySelector('.assist-pop .assist-dot.done')"));
    assertEq(await text(drv, ".assist-pop .assist-body"), "start x\u{1F600}y and a\uFFFDb end", "the answer");
    await clickOn(drv, ".assist-pop .assist-x");
    provider.answer({ pieces: [`${F}ts\n"x\ud83d`, `\ude00y"\n${F}`] });
    await selectChars(drv, 8, 1);
    await drv.press("E", ["Control", "Shift"]);
    await until("the diff", () => text(drv, ".assist-edit .diff-stat"));
    await clickOn(drv, ".assist-edit-actions button", "Apply");
    await until("the emoji in the text", () => drv.evaluate("return document.querySelector('.ed-ta').value === args[0]", 'let s = "x\u{1F600}y";\n'));
  } },

  { name: "an answer whose end comes on a connection the provider keeps open is done at once", run: async (drv) => {
    await openDocument(drv, "open.ts", "let a = 1;\n");
    for (const [ending, script] of [
      ["[DONE]", { pieces: ["All", " of it."], keepOpen: true }],
      ["a finish_reason of stop", { pieces: ["All", " of it."], finish: "stop", done: false, keepOpen: true }],
    ]) {
      provider.answer(script);
      await selectChars(drv, 4, 1);
      await clickOn(drv, ".sel-bubble button", "Explain");
      await until(`done after ${ending}`, () => drv.evaluate("return !!document.querySelector('.assist-pop .assist-dot.done')"));
      assertEq(await text(drv, ".assist-pop .assist-body"), "All of it.", `the answer ended by ${ending}`);
      // The backend hung up once the answer was whole.
      await until(`the backend to close the connection after ${ending}`, () => lastRequest().closed);
      await clickOn(drv, ".assist-pop .assist-x");
    }
  } },

  { name: "the fix dialog's diff of a CRLF answer shows the lines Apply writes", run: async (drv) => {
    const original = "let a = 1;\nlet b = 2;\n";
    await openDocument(drv, "crlf.ts", original);
    provider.answer({ pieces: [`${F}ts\r\nlet a = 1;\r\n`, "let b = 3;\r\n\r\n", `${F}\r\n`] });
    await clickOn(drv, ".ed-ta");
    await drv.press("E", ["Control", "Shift"]);
    assertEq(await until("the diff", () => text(drv, ".assist-edit .diff-stat")), "+1 −1", "the count");
    const rows = await drv.evaluate(`return [...document.querySelectorAll(".assist-edit .dl")]
      .map((r) => [r.classList[1], r.querySelector(".dl-text").textContent])`);
    assertEq(rows, [["same", "let a = 1;"], ["del", "let b = 2;"], ["add", "let b = 3;"], ["same", " "]], "the rows");
    await clickOn(drv, ".assist-edit-actions button", "Apply");
    const written = "let a = 1;\nlet b = 3;\n";
    await until("the applied text", () => drv.evaluate("return document.querySelector('.ed-ta').value === args[0]", written));
    assertEq((await activeTab(drv)).text, written, "the tab's text");
  } },

  { name: "Apply after typing above the selection replaces the line that was selected, now lower down", run: async (drv) => {
    await openDocument(drv, "moved.ts", "f(1);\nf(1);\nend();");
    provider.answer({ pieces: [`${F}ts\ng(2);\n${F}`] });
    await selectChars(drv, 6, 5);
    await drv.press("E", ["Control", "Shift"]);
    await until("the diff", () => text(drv, ".assist-edit .diff-stat"));
    await drv.press("Home", ["Control"]);
    await typeText(drv, "f(1);");
    await drv.press("Enter");
    await until("the typed line", () => drv.evaluate("return document.querySelector('.ed-ta').value === args[0]", "f(1);\nf(1);\nf(1);\nend();"));
    await clickOn(drv, ".assist-edit-actions button", "Apply");
    await until("the third line replaced", async () => (await drv.evaluate("return document.querySelector('.ed-ta').value")) === "f(1);\nf(1);\ng(2);\nend();");
  } },

  { name: "a whole-document Fix or Edit keeps the final line end as it was: LF, CRLF on disk, or none", run: async (drv) => {
    const cases = [
      ["fix", "lf.txt", "one\ntwo\n", "one\nTWO\n", "one\nTWO\n"],
      ["edit", "crlf.txt", "one\r\ntwo\r\n", "one\nTWO\n", "one\r\nTWO\r\n"],
      ["fix", "none.txt", "one\ntwo", "one\nTWO", "one\nTWO"],
    ];
    for (const [kind, name, bytes, shown, written] of cases) {
      writeFileSync(join(drv.home, name), bytes);
      await hook(drv, "openPath", join(drv.home, name));
      await until(`${name} in the editor`, () => drv.evaluate("return document.querySelector('.ed-ta').value === args[0]", bytes.replaceAll("\r\n", "\n")));
      assertEq((await activeTab(drv)).eol, bytes.includes("\r") ? "CRLF" : "LF", `${name}: line ends`);
      // The block's last line has no line break before the closing fence, as models write it.
      provider.answer({ pieces: [`${F}\none\nTWO${F}`] });
      await clickOn(drv, ".ed-ta");
      if (kind === "fix") await drv.press("E", ["Control", "Shift"]);
      else {
        await drv.press("i", ["Control"]);
        await until("the instruction box", () => drv.evaluate("return document.activeElement === document.querySelector('.assist-edit .assist-input')"));
        await typeText(drv, "upper");
        await drv.press("Enter");
      }
      assertEq(await until("the diff", () => text(drv, ".assist-edit .diff-stat")), "+1 −1", `${name}: the count, no line end taken away`);
      assertEq(await text(drv, ".assist-edit .assist-title"), `${kind === "fix" ? "Fix" : "Edit"} · document`, `${name}: title`);
      await clickOn(drv, ".assist-edit-actions button", "Apply");
      await until(`${name} applied`, () => drv.evaluate("return document.querySelector('.ed-ta').value === args[0]", shown));
      await drv.press("s", ["Control"]);
      await until(`${name} saved`, async () => !(await activeTab(drv)).dirty);
      assertEq(readFileSync(join(drv.home, name), "utf8"), written, `${name} on disk`);
    }
  } },

  { name: "the explain popup's Stop stands still while the answer grows past the popup, and a click where it first stood stops the answer", run: async (drv) => {
    await openDocument(drv, "head.ts", "const alpha = 1;\n");
    const lines = Array.from({ length: 60 }, (_, i) => `Line ${i} of the answer.\n`);
    provider.answer({ pieces: [...lines, "The end."], holdAt: lines.length });
    await selectChars(drv, 6, 5);
    const samples = await watchStop(drv, ".assist-pop");
    await clickOn(drv, ".sel-bubble button", "Explain");
    await until("the answer up to its hold", async () => (await text(drv, ".assist-pop .assist-body"))?.includes("Line 59 of the answer."));
    const first = stoodStill(await samples(), "the explain popup");
    await drv.click(first.x, first.y);
    await until("the backend to drop the stream", () => lastRequest().dropped);
    assertEq(await drv.evaluate("return !!document.querySelector('.assist-pop .assist-dot.done')"), true, "stopped");
    await clickOn(drv, ".assist-pop .assist-x");
  } },

  { name: "the fix dialog's Stop stands still while the answer grows past the dialog", run: async (drv) => {
    await openDocument(drv, "head-fix.ts", "let a = 1;\n");
    const lines = Array.from({ length: 80 }, (_, i) => `let v${i} = ${i};\n`);
    provider.answer({ pieces: [`${F}ts\n`, ...lines, F], holdAt: lines.length + 1 });
    const samples = await watchStop(drv, ".assist-edit");
    await clickOn(drv, ".ed-ta");
    await drv.press("E", ["Control", "Shift"]);
    await until("the answer up to its hold", async () => (await text(drv, ".assist-edit .assist-stream"))?.includes("let v79 = 79;"));
    const first = stoodStill(await samples(), "the fix dialog");
    await drv.click(first.x, first.y);
    await until("the backend to drop the stream", () => lastRequest().dropped);
    await until("the diff of what came", () => text(drv, ".assist-edit .diff-stat"));
    await drv.press("Escape");
    await until("the dialog to close", async () => (await text(drv, ".assist-edit")) === null);
  } },

  { name: "a preset of another provider does not carry the key to its host; the store then holds none", run: async (drv) => {
    // A second server stands in for the other provider's host.
    const other = await fakeProvider();
    try {
      await saveSettings(drv, { baseUrl: provider.url, key: "sk-first-host" });
      await until("the key in the Secret Service", () => storedKey(drv) === 'OK "sk-first-host"');
      await clickOn(drv, ".menubar .menu", "Assist");
      await clickOn(drv, ".menu-item > span", "AI Assist Settings…");
      await clickOn(drv, ".as-preset", "DeepSeek");
      await fillField(drv, 0, other.url);
      await clickOn(drv, ".as-actions button", "Save");
      await until("the panel to close", async () => (await text(drv, ".assist-settings")) === null);
      other.answer({ pieces: ["ok"] });
      await openDocument(drv, "preset.ts", "let x = 1;\n");
      await selectChars(drv, 4, 1);
      await clickOn(drv, ".sel-bubble button", "Explain");
      await until("the answer", async () => (await text(drv, ".assist-pop .assist-body")) === "ok");
      await clickOn(drv, ".assist-pop .assist-x");
      assertEq(other.requests.at(-1).headers.authorization, undefined, "the other host's Authorization header");
      await until("the key removed from the Secret Service", () => storedKey(drv) === "OK null");
    } finally {
      await other.close();
    }
  } },

  { name: "a closed port shows the backend's error with Retry", run: async (drv) => {
    await saveSettings(drv, { baseUrl: "http://127.0.0.1:1/v1" });
    await selectChars(drv, 0, 6);
    await clickOn(drv, ".sel-bubble button", "Explain");
    const err = await until("the error", () => text(drv, ".assist-pop .assist-err"));
    if (!err.startsWith("cannot reach the model backend: ")) throw new Error(`error text ${err}`);
    await clickOn(drv, ".assist-pop .assist-btn", "Retry");
    await until("the error again", () => text(drv, ".assist-pop .assist-err"));
    await clickOn(drv, ".assist-pop .assist-x");
  } },

  { name: "without a credential store the key holds for the session and the toast says it was not stored",
    start: { env: { DBUS_SESSION_BUS_ADDRESS: "unix:path=/nonexistent/zelvora-bus" } },
    run: async (drv) => {
      await hooks(drv);
      const toasts = await watchToasts(drv);
      await saveSettings(drv, { baseUrl: provider.url, key: "sk-session-only" });
      const notStored = "API key kept for this session only — cannot write the credential store: ";
      await until("the toast", async () => (await toasts()).some((t) => t.startsWith(notStored)));
      const stored = await webStorage(drv);
      for (const [k, v] of Object.entries(stored)) if (v.includes("sk-session-only")) throw new Error(`web storage ${k} holds the key`);
      provider.answer({ pieces: ["ok"] });
      await openDocument(drv, "session.ts", "let x = 1;\n");
      await selectChars(drv, 4, 1);
      await clickOn(drv, ".sel-bubble button", "Explain");
      await until("the answer", async () => (await text(drv, ".assist-pop .assist-body")) === "ok");
      assertEq(lastRequest().headers.authorization, "Bearer sk-session-only", "Authorization header");
    } },

  { name: "a key removed while the keyring is locked is said not to be removed, and stays stored",
    start: {},
    run: async (drv) => {
      await hooks(drv);
      await saveSettings(drv, { baseUrl: provider.url, key: KEY });
      await until("the key in the Secret Service", () => storedKey(drv) === `OK "${KEY}"`);
      lockKeyring();
      const toasts = await watchToasts(drv);
      await saveSettings(drv, { key: "" });
      // The store asks to unlock; the user declines.
      await answerUnlockPrompt(drv);
      const notRemoved = "API key not removed — the credential store is locked";
      await until("the toast", async () => (await toasts()).includes(notRemoved));
    } },

  { name: "a keyring locked at start is said, and AI Assist Settings asks to unlock it and then shows the key",
    start: {},
    run: async (drv) => {
      try {
        await hooks(drv);
        const toasts = await watchToasts(drv);
        // The page reads the key at start: the keyring asks for its password, the user declines.
        await answerUnlockPrompt(drv);
        const notRead = "API key not read — the credential store is locked";
        await until("the toast", async () => (await toasts()).includes(notRead));
        // Opening the settings reads the key again: this time the user unlocks.
        await clickOn(drv, ".menubar .menu", "Assist");
        await clickOn(drv, ".menu-item > span", "AI Assist Settings…");
        await answerUnlockPrompt(drv, KEYRING_PASSWORD);
        await until("the stored key in its field", () =>
          drv.evaluate("return document.querySelectorAll('.as-field input')[2]?.value === args[0]", KEY));
        assertEq(await text(drv, ".assist-settings .as-problem"), null, "a problem shown once the key is read");
        await clickOn(drv, ".as-actions button", "Cancel");
        assertEq(storedKey(drv), `OK "${KEY}"`, "the key in the Secret Service");
      } finally {
        await unlockKeyring(drv);
      }
    } },
];
