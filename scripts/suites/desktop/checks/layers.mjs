// The editor's drawn layers against its text area in the real window: soft-wrapped rows of tabs,
// CJK and emoji lines under every zoom, and one-line files of very many coloured pieces.
import { execFileSync } from "node:child_process";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { assertEq, settle, until } from "../driver.mjs";
import { hook, hooksReady, setClipboard } from "../page.mjs";

const activeText = (drv) => drv.evaluate(`return document.querySelector(".ed-ta")?.value ?? null`);

async function openFile(drv, name, text, ms = 10000) {
  const path = join(drv.home, name);
  writeFileSync(path, text);
  await hooksReady(drv);
  await hook(drv, "openPath", path);
  await until(`${name} in the editor`, async () => (await activeText(drv)) === text, ms);
  return path;
}

/** Columns of a wrapped row: the text area's room over the width of a character. */
const wrapColumns = (drv) =>
  drv.evaluate(`const w = document.querySelector(".ed-measure").getBoundingClientRect().width / 10;
    const ta = document.querySelector(".ed-ta");
    const cs = getComputedStyle(ta);
    return Math.floor((ta.clientWidth - parseFloat(cs.paddingLeft) - parseFloat(cs.paddingRight)) / w + 1e-6);`);

// Scrolls the text area until the colour layer's drawing of line `k`'s code unit `at` (counted from
// the end when negative) is in the middle of the view (by a guess while the line is not drawn), then
// gives its page point.
const pointOnDrawnLine = (drv, k, at) =>
  until(`line ${k} drawn`, () =>
    drv.evaluate(`const [k, at] = args;
      const ta = document.querySelector(".ed-ta");
      const inner = document.querySelector(".ed-gutter-inner");
      const lns = [...inner.querySelectorAll(".ed-ln")];
      const num = lns.find((e) => e.textContent === String(k + 1));
      const lines = ta.value.split("\\n");
      if (!num) {
        const guess = (k / lines.length) * ta.scrollHeight - ta.clientHeight / 2;
        ta.scrollTop = Math.max(0, Math.min(ta.scrollHeight - ta.clientHeight, guess));
        return null;
      }
      const first = Number(lns[0].textContent) - 1;
      const layer = document.querySelector(".ed-hl .ed-lc");
      const col = at < 0 ? lines[k].length + at : at;
      const walker = document.createTreeWalker(layer, NodeFilter.SHOW_TEXT);
      let line = first, seen = 0, node, hit = null;
      while (!hit && (node = walker.nextNode())) {
        const t = node.data;
        for (let i = 0; i < t.length; i++) {
          if (line === k && seen === col) { hit = [node, i]; break; }
          if (t[i] === "\\n") { line++; seen = 0; } else if (line === k) seen++;
        }
      }
      if (!hit) return null;
      const r = document.createRange();
      r.setStart(hit[0], hit[1]);
      r.setEnd(hit[0], Math.min(hit[0].data.length, hit[1] + 1));
      const box = r.getClientRects()[0];
      const view = ta.getBoundingClientRect();
      if (!box) return null;
      // A unit far into a long wrapped line: its row to the middle of the view.
      if (box.top < view.top + 4 || box.bottom > view.bottom - 4) {
        ta.scrollTop += box.top - (view.top + view.height / 2);
        return null;
      }
      return [box.left + Math.min(box.width / 2, 3), box.top + box.height / 2];`, k, at),
  );

const caretLine = (drv) =>
  drv.evaluate(`const ta = document.querySelector(".ed-ta"); return ta.value.slice(0, ta.selectionStart).split("\\n").length - 1;`);

/** The caret as [line, code unit in the line]. */
const caretAt = (drv) =>
  drv.evaluate(`const ta = document.querySelector(".ed-ta"); const before = ta.value.slice(0, ta.selectionStart).split("\\n");
    return [before.length - 1, before.at(-1).length];`);

// Clicks the drawn text of each line and checks that the caret lands in it, and that the gutter is
// as tall as the text area's rows.
async function clicksLand(drv, lines, label) {
  // Every layer is as wide as the text area without its scroll bar, so both break rows alike; a
  // scroll bar that just came or went reaches the layers at a later frame.
  let widths = [];
  await until("the layers' widths", async () => {
    widths = await drv.evaluate(`return [".ed-ta", ".ed-match", ".ed-cursors", ".ed-diag", ".ed-hl"].map((s) => document.querySelector(s).clientWidth);`);
    return widths.every((w) => w === widths[0]);
  }, 3000).catch(() => {
    throw new Error(`${label}: inner widths of the text area and the layers ${widths.join(", ")}`);
  });
  const heights = await until("the layers after the change", async () => {
    const h = await drv.evaluate(`const ta = document.querySelector(".ed-ta");
      return [ta.scrollHeight, document.querySelector(".ed-gutter-inner").getBoundingClientRect().height];`);
    return Math.abs(h[0] - h[1]) < 1 && h;
  }).catch(async () => {
    const h = await drv.evaluate(`const ta = document.querySelector(".ed-ta");
      return [ta.scrollHeight, document.querySelector(".ed-gutter-inner").getBoundingClientRect().height];`);
    throw new Error(`${label}: text area ${h[0]} px tall, gutter ${h[1]} px`);
  });
  for (const [k, at] of lines) {
    const [x, y] = await pointOnDrawnLine(drv, k, at);
    await drv.click(x, y);
    await until(`the caret after the click on line ${k}`, async () => (await caretLine(drv)) === k, 3000).catch(async () => {
      throw new Error(`${label}: a click on the drawn line ${k} (code unit ${at}) put the caret in line ${await caretLine(drv)}`);
    });
  }
  return heights;
}

// Alt+Z until soft wrap is as wanted: a press while the page is still starting can go unseen.
const setWrap = (drv, on) =>
  until(`soft wrap ${on ? "on" : "off"}`, async () => {
    if ((await drv.evaluate(`return !!document.querySelector(".ed-main.wrap")`)) === on) return true;
    await drv.evaluate(`document.querySelector(".ed-ta").focus(); return true;`);
    await drv.press("z", ["Alt"]);
    // Shown at the page's next frame; a press it missed is made again.
    return until("the wrap switch", () => drv.evaluate(`return !!document.querySelector(".ed-main.wrap")`).then((w) => w === on), 1000)
      .catch(() => false);
  });

// Each zoom key changes the editor's font size; the next key waits for it.
async function zoom(drv, keys) {
  const size = () => drv.evaluate(`return getComputedStyle(document.querySelector(".ed-ta")).fontSize`);
  await drv.evaluate(`document.querySelector(".ed-ta").focus(); return true;`);
  for (const k of keys) {
    const before = await size();
    await drv.press(k, ["Control"]);
    await until(`the zoom after Control+${k}`, async () => (await size()) !== before);
  }
}

/** Clicks the drawn code unit `at` of line `k` and checks that the caret lands before or after that very unit. */
async function clickLandsAt(drv, k, at, label) {
  const [x, y] = await pointOnDrawnLine(drv, k, at);
  await drv.click(x, y);
  const ok = ([line, col]) => line === k && (col === at || col === at + 1);
  await until(`the caret after the click on line ${k}, unit ${at}`, async () => ok(await caretAt(drv)), 3000).catch(async () => {
    throw new Error(`${label}: a click on the drawn unit ${at} of line ${k} put the caret at ${JSON.stringify(await caretAt(drv))}`);
  });
}

function goFile(C) {
  const lines = ["package main", ""];
  // Tab-indented lines 2 code units shorter than the row: the tab's 4 columns make them wrap.
  for (let k = 2; k < 42; k++) {
    const head = `\tvar v${k} = ${k} // `;
    lines.push(head + "w ".repeat(C).slice(0, C - 3 - head.length) + "z");
  }
  // CJK and emoji lines that fit by code units and wrap as drawn.
  for (let k = 42; k < 46; k++) lines.push(`// ${k} ` + "漢字".repeat(Math.ceil(C / 4)).slice(0, C - 6));
  for (let k = 46; k < 50; k++) lines.push(`// ${k} ` + "😀".repeat(Math.floor((C - 8) / 2)));
  for (let k = 50; k < 100; k++) lines.push(`var v${k} = ${k}`);
  return lines.join("\n") + "\n";
}

// Where the drawn text stands against the text area's own: a screenshot of the colour layer's glyphs
// alone and one of the text area's alone (its caret sits between them), both in one colour, and the
// shift between the two around a column, in fractional pixels.
const ONLY_LAYER = `.ed-ta { caret-color: transparent !important; } .ed-match, .ed-cursors, .ed-diag { visibility: hidden !important; }
  .ed-hl, .ed-hl * { color: #fff !important; font-style: normal !important; }`;
const ONLY_TEXT_AREA = `.ed-ta { color: #fff !important; caret-color: transparent !important; }
  .ed-match, .ed-cursors, .ed-diag, .ed-hl { visibility: hidden !important; }`;

const showOnly = (drv, css) =>
  drv.evaluate(`let el = document.getElementById("drv-only");
    if (!el) { el = document.createElement("style"); el.id = "drv-only"; document.head.appendChild(el); }
    el.textContent = args[0];
    await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
    return true;`, css);

/** The ink of each pixel column of a box of the screen, summed down the box. */
function inkProfile(shot, [x, y, w, h]) {
  const raw = execFileSync("convert", [shot, "-crop", `${w}x${h}+${x}+${y}`, "+repage", "-colorspace", "Gray", "-depth", "8", "gray:-"]);
  // The background is the commonest shade; ink is how far a pixel is from it.
  const counts = new Array(256).fill(0);
  for (const v of raw) counts[v]++;
  const bg = counts.indexOf(Math.max(...counts));
  const out = new Array(w).fill(0);
  for (let r = 0; r < h; r++) for (let c = 0; c < w; c++) out[c] += Math.abs(raw[r * w + c] - bg);
  return out;
}

/** The shift of profile b against a (b drawn that far right of a), to a fraction of a pixel. */
function shiftBetween(a, b, maxShift) {
  const mid = Math.floor(a.length / 2), half = Math.floor(a.length / 2) - maxShift - 1;
  const score = (s) => {
    let sum = 0;
    for (let x = mid - half; x < mid + half; x++) sum += a[x] * b[x + s];
    return sum;
  };
  let best = -maxShift;
  for (let s = -maxShift; s <= maxShift; s++) if (score(s) > score(best)) best = s;
  const [l, c, r] = [score(best - 1), score(best), score(best + 1)];
  const d = l - 2 * c + r;
  return best + (d < 0 ? (l - r) / (2 * d) : 0);
}

/** The drawn box of code unit `col` of line `k` once the text area has scrolled it into view. */
const columnBox = (drv, k, col) =>
  until(`column ${col} of line ${k} drawn in view`, () =>
    drv.evaluate(`const [k, col] = args;
      const ta = document.querySelector(".ed-ta");
      const start = ta.value.split("\\n").slice(0, k).reduce((n, l) => n + l.length + 1, 0);
      const w = document.querySelector(".ed-measure").getBoundingClientRect().width / 10;
      const left = Math.max(0, col * w - ta.clientWidth / 2);
      if (Math.abs(ta.scrollLeft - left) > w) { ta.scrollLeft = left; ta.dispatchEvent(new Event("scroll")); return null; }
      const layer = document.querySelector(".ed-hl .ed-lc");
      const walker = document.createTreeWalker(layer, NodeFilter.SHOW_TEXT);
      let seen = 0, node, hit = null;
      while (!hit && (node = walker.nextNode())) {
        if (seen + node.data.length > start + col) hit = [node, start + col - seen];
        seen += node.data.length;
      }
      if (!hit) return null;
      const r = document.createRange();
      r.setStart(hit[0], hit[1]);
      r.setEnd(hit[0], hit[1] + 1);
      const b = r.getClientRects()[0];
      const view = ta.getBoundingClientRect();
      if (!b || b.left < view.left + 12 * w || b.right > view.right - 12 * w) return null;
      return { left: b.left, top: b.top, width: b.width, height: b.height, w };`, k, col));

/**
 * How far right of the text area's own glyphs the colour layer draws code unit `col` of line `k`,
 * in pixels: the line scrolled so that the column is in view, both drawings taken, and the shift
 * of the colour layer's ink against the text area's around it.
 */
async function drawnShift(drv, k, col) {
  const b = await columnBox(drv, k, col);
  const box = [Math.round(b.left - 10 * b.w), Math.round(b.top + 2), Math.round(20 * b.w), Math.round(b.height - 4)];
  const shot = join(drv.home, "shift.png");
  await showOnly(drv, ONLY_LAYER);
  await settle(150);
  await drv.screenshot(shot);
  const layer = inkProfile(shot, box);
  await showOnly(drv, ONLY_TEXT_AREA);
  await settle(150);
  await drv.screenshot(shot);
  const area = inkProfile(shot, box);
  await showOnly(drv, "");
  const ink = layer.reduce((n, v) => n + v, 0);
  if (ink === 0 || area.every((v) => v === 0)) throw new Error(`no ink around column ${col} of line ${k} (box ${box})`);
  return -shiftBetween(layer, area, Math.floor(box[2] / 2) - Math.floor(box[2] / 4));
}

export const checks = [
  { name: "with soft wrap a click on a drawn line puts the caret in that line at every zoom", run: async (drv) => {
    await hooksReady(drv);
    await until("the editor", () => drv.evaluate(`const t = document.querySelector(".ed-ta"); t?.focus(); return !!t;`));
    await setWrap(drv, true);
    const C = await wrapColumns(drv);
    const text = goFile(C);
    await openFile(drv, "wrapped.go", text);
    await until("the Go colours", () => drv.evaluate(`return !!document.querySelector(".ed-hl .r-kw")`));
    // The last code unit of a wrapped line is on its second row.
    const targets = [[61, 0], [20, -1], [43, -1], [47, -2], [90, 0], [2, 1]];
    await clicksLand(drv, targets, "zoom 1");
    for (const [keys, label] of [[["=", "="], "zoomed in"], [["0", "-", "-"], "zoomed out"]]) {
      await zoom(drv, keys);
      await clicksLand(drv, targets, label);
    }
    await drv.press("0", ["Control"]);
    await setWrap(drv, false);
  } },
  { name: "with soft wrap a click in a long wrapped line, of words or of tabs, puts the caret at the drawn character", run: async (drv) => {
    await hooksReady(drv);
    await until("the editor", () => drv.evaluate(`const t = document.querySelector(".ed-ta"); t?.focus(); return !!t;`));
    await setWrap(drv, true);
    const words = Array.from({ length: 800 }, (_, i) => `w${i}`).join(" ");
    const tabs = Array.from({ length: 300 }, (_, i) => `t${i}`).join("\t");
    const lines = Array.from({ length: 30 }, (_, i) => `line ${i}`);
    lines[5] = words;
    lines[12] = tabs;
    await openFile(drv, "long.txt", lines.join("\n") + "\n");
    for (const [keys, label] of [[[], "zoom 1"], [["="], "zoomed in"]]) {
      await zoom(drv, keys);
      for (const w of ["w350", "w799", "w120"]) await clickLandsAt(drv, 5, words.indexOf(w), label);
      for (const t of ["t200", "t17"]) await clickLandsAt(drv, 12, tabs.indexOf(t), label);
      await clickLandsAt(drv, 20, 2, label);
    }
    await drv.press("0", ["Control"]);
    await setWrap(drv, false);
  } },
  { name: "the colour layer draws a long line's characters where the text area puts them, within a pixel, drawn whole or in pieces", run: async (drv) => {
    // Coloured tokens of every kind, each chunk its own, on a line drawn whole (under 4,000 code
    // units) and on one drawn in pieces around what is shown.
    const chunks = (n) => Array.from({ length: n }, (_, i) => `let v${i} = f(${i}, "s"); `).join("");
    const whole = chunks(400).slice(0, 3990);
    const pieces = chunks(700).slice(0, 9000);
    // First lines of ordinary length, then the long ones pasted below them: the text's spacing
    // follows its longest line.
    const short = chunks(30).slice(0, 300);
    await openFile(drv, "long-line.ts", `${short}\n`);
    await until("the colours", () => drv.evaluate(`return document.querySelectorAll(".ed-hl .r-kw").length > 10`));
    const shifts = [`short line column 240: ${(await drawnShift(drv, 0, 240)).toFixed(2)} px`];
    await drv.evaluate(`const ta = document.querySelector(".ed-ta"); ta.focus(); ta.setSelectionRange(ta.value.length, ta.value.length); return true;`);
    const keywords = () => drv.evaluate(`return document.querySelectorAll(".ed-hl .r-kw").length`);
    const before = await keywords();
    setClipboard(`${whole}\n${pieces}\n`);
    await drv.press("v", ["Control"]);
    await until("the pasted lines", async () => (await drv.evaluate(`return document.querySelector(".ed-ta").value.length`)) === short.length + whole.length + pieces.length + 3);
    await until("the colours of the pasted lines", async () => (await keywords()) > before + 20);
    // Each zoom gives another font size, and so another advance.
    for (const [keys, zoomed, points] of [
      [[], "zoom 1", [[0, 240], [1, 200], [1, 1000], [1, 3980], [2, 200], [2, 1000], [2, 4000], [2, 8000]]],
      [["="], "zoomed in", [[1, 3980], [2, 4000]]],
      [["0", "-"], "zoomed out", [[1, 3980], [2, 4000]]],
    ]) {
      await zoom(drv, keys);
      for (const [k, col] of points) shifts.push(`${zoomed}, line ${k} column ${col}: ${(await drawnShift(drv, k, col)).toFixed(2)} px`);
    }
    await zoom(drv, ["0"]);
    const label = shifts.join("; ");
    console.log(`  [${drv.shell}] the colour layer right of the text area: ${label}`);
    // A click on the left of the drawn "e" of the line's last "let" puts the caret before it.
    const e = whole.lastIndexOf("let ") + 1;
    const b = await columnBox(drv, 1, e);
    await drv.click(b.left + b.width / 4, b.top + b.height / 2);
    await until(`the caret after the click on column ${e}`, async () => { const [line, col] = await caretAt(drv); return line === 1 && col === e; }, 3000).catch(async () => {
      throw new Error(`a click on the left of the drawn column ${e} put the caret at ${JSON.stringify(await caretAt(drv))}`);
    });
    if (shifts.some((t) => !(Math.abs(parseFloat(t.split(": ")[1])) < 1))) throw new Error(`the drawn text stands off the text area's: ${label}`);
  } },
  ...[
    ["a 940 KB one-line JSON of 288,001 pieces", "records.json", () => {
      const records = Array.from({ length: 18000 }, (_, i) => `{"id":${i},"name":"n${i}","on":${i % 2 ? "true" : "false"},"v":${i % 97}}`);
      return "[" + records.join(",") + "]";
    }],
    ["a 1 MB one-line JavaScript array of a million pieces", "numbers.js", () => "const a = [" + "1,".repeat(524280) + "1];\n"],
  ].map(([what, name, make]) => ({
    name: `${what} shows, takes a key and lets a close request ask`,
    run: async (drv) => {
      const text = make();
      await openFile(drv, name, text);
      await until("the colour layer of the line", () => drv.evaluate(`return document.querySelector(".ed-hl .ed-lc")?.textContent.length > 1000`));
      await drv.evaluate(`const ta = document.querySelector(".ed-ta"); ta.focus(); ta.setSelectionRange(0, 0); return true;`);
      await drv.press("x");
      await until("the typed key", async () => (await activeText(drv))?.startsWith("x"));
      // The window stays usable: a close request is asked about, by the page's quit guard or, while
      // the page is busy, by the shell with the page's question.
      const asked = drv.notes().length;
      drv.requestClose();
      await drv.answerDialog("Unsaved changes", "Escape");
      const notes = await until("the quit question", () => drv.notes().length > asked && drv.notes());
      if (!/unsaved changes\. Quit without saving\? \[plain, default Cancel\]$/.test(notes.at(-1))) throw new Error(`question ${notes.at(-1)}`);
      await settle(300);
      assertEq(drv.running(), true, "running after Cancel");
      // Scrolled to the far end the line is still drawn there, in colour where the plan has it.
      await drv.evaluate(`const ta = document.querySelector(".ed-ta"); ta.scrollLeft = ta.scrollWidth; return true;`);
      await until("the drawn end of the line", () =>
        drv.evaluate(`const ta = document.querySelector(".ed-ta");
          const layer = document.querySelector(".ed-hl .ed-lc");
          return layer.textContent.startsWith(ta.value.split("\\n")[0]) && layer.querySelectorAll("span").length < 20000;`));
    },
  })),
];
