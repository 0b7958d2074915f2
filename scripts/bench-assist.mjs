// The streamed-answer benchmark's driver (run by bench-assist.sh under Xvfb): a provider of its own on
// 127.0.0.1 streams a large answer in small pieces, and the time from its last piece to the page
// showing the whole answer is printed, with the page's longest task meanwhile, for the explain
// popup and for the fix dialog.
// Usage: node bench-assist.mjs BUILD_DIR
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { launch, until } from "./suites/desktop/driver.mjs";
import { fakeProvider } from "./suites/desktop/fake-provider.mjs";

const [build] = process.argv.slice(2);
const SIZES_MB = (process.env.ZEL_BENCH_SIZES ?? "1 5").split(/\s+/).map(Number);
// Characters per streamed piece; a chat model's token is a few characters.
const PIECE = Number(process.env.ZEL_BENCH_PIECE ?? 64);
// How long one measurement may take before it is given up (reported as "> limit").
const LIMIT_MS = Number(process.env.ZEL_BENCH_LIMIT_S ?? 300) * 1000;
const SHELLS = [
  ["qt", join(build, "zelvora-desktop/app")],
  ["webkitgtk", join(build, "webkitgtk/zelvora-desktop/app")],
];
const F = "```";

/** An answer of about `bytes` bytes in the light markdown an explanation uses: paragraphs, lists, code. */
function markdownAnswer(bytes) {
  const lines = [];
  let size = 0;
  for (let i = 0; size < bytes; i++) {
    const line =
      i % 10 === 0 ? `### Part ${i / 10}` :
      i % 10 < 4 ? `- item ${i} uses \`value${i}\` and **bold ${i}** here` :
      i % 10 === 9 ? "" :
      `Line ${i} of the explanation says what the code does with \`x${i}\`.`;
    lines.push(line);
    size += line.length + 1;
  }
  return lines.join("\n");
}

/** A fenced proposal of about `bytes` bytes of code. */
function codeAnswer(bytes) {
  const lines = [];
  let size = 0;
  for (let i = 0; size < bytes; i++) {
    const line = `  const value${i} = compute(${i}, "item ${i}"); // line ${i}`;
    lines.push(line);
    size += line.length + 1;
  }
  return `${F}ts\n${lines.join("\n")}\n${F}\n`;
}

/** The text of an answer's last line as the view draws it: without its bullet and inline markup. */
const lastLineShown = (md) => md.trimEnd().split("\n").at(-1).replace(/^\s*[-*]\s+/, "").replace(/\*\*([^*]+)\*\*|`([^`]+)`/g, "$1$2");

const piecesOf = (text) => Array.from({ length: Math.ceil(text.length / PIECE) }, (_, i) => text.slice(i * PIECE, (i + 1) * PIECE));

/**
 * Notes the page's wall-clock time of the first frame in which `selector` exists, and until then the
 * longest wait: the longest a timer due every 10 ms waited past its time (behind one long task or
 * many short ones), and where the engine reports long tasks (Qt WebEngine) the longest task.
 */
const watchFor = (drv, selector) =>
  drv.evaluate(`window.__shownAt = null;
    window.__longest = 0;
    window.__longestTask = null;
    if (PerformanceObserver.supportedEntryTypes?.includes("longtask")) {
      window.__longestTask = 0;
      new PerformanceObserver((list) => {
        if (window.__shownAt !== null) return;
        for (const e of list.getEntries()) window.__longestTask = Math.max(window.__longestTask, e.duration);
      }).observe({ type: "longtask" });
    }
    let due = performance.now() + 10;
    const beat = () => {
      const now = performance.now();
      window.__longest = Math.max(window.__longest, now - due);
      due = now + 10;
      if (window.__shownAt === null) setTimeout(beat, 10);
    };
    setTimeout(beat, 10);
    const look = () => {
      if (document.querySelector(args[0])) window.__shownAt = performance.timeOrigin + performance.now();
      else requestAnimationFrame(look);
    };
    requestAnimationFrame(look);
    return true;`, selector);

async function measure(drv, provider, { answer, start, shown, check }) {
  const before = provider.requests.length;
  provider.answer({ pieces: piecesOf(answer) });
  await watchFor(drv, shown);
  const t0 = Date.now();
  await start();
  try {
    // `until` stretches its time by the suite's wait scale.
    const scale = Number(process.env.ZEL_DESKTOP_WAIT_SCALE || 3);
    const at = await until("the whole answer", () => drv.evaluate("return window.__shownAt"), LIMIT_MS / scale);
    const seen = provider.requests[before];
    const got = await drv.evaluate(check);
    if (got !== true) throw new Error(`the page shows another answer: ${got}`);
    const longest = await drv.evaluate("return window.__longest");
    // Tasks under 50 ms are not reported as long.
    const task = await drv.evaluate("return window.__longestTask === null ? null : Math.max(window.__longestTask, 0)");
    return { sent: seen.endedAt - t0, shown: at - seen.endedAt, longest, task };
  } catch (e) {
    return { sent: NaN, shown: Infinity, longest: NaN, task: null, error: e.message.split("\n")[0] };
  }
}

async function run(shell, dir, provider) {
  const drv = await launch({ shell, app: join(dir, "zelvora"), tools: dir, dist: join(dir, "web-dist"), home: process.env.HOME });
  const out = {};
  try {
    await until("the test hooks", () => drv.evaluate("return !!window.__zelvoraTest"), 20000);
    await drv.evaluate(`localStorage.setItem("zelvora-assist", JSON.stringify({ base_url: args[0], model: "bench" }));
      window.__old = true; location.reload(); return true;`, provider.url).catch(() => {});
    await until("the reloaded page", () => drv.evaluate("return !window.__old && !!window.__zelvoraTest"), 20000);
    const path = join(drv.home, "bench.ts");
    const code = "export function area(r: number) {\n  return 3.14 * r * r;\n}\n";
    writeFileSync(path, code);
    await drv.evaluate("await window.__zelvoraTest.run('openPath', args[0]); return true;", path);
    await until("the document", () => drv.evaluate("return document.querySelector('.ed-ta')?.value === args[0]", code));
    await drv.evaluate("document.querySelector('.ed-ta').focus(); return true");
    for (const mb of SIZES_MB) {
      const bytes = Math.round(mb * 1024 * 1024);
      const md = markdownAnswer(bytes);
      out[`explain ${mb}`] = await measure(drv, provider, {
        answer: md,
        start: () => drv.press("e", ["Control"]),
        shown: ".assist-pop .assist-dot.done",
        // The view draws only what is near where it is scrolled: at the end, the answer's last line.
        check: `const blocks = document.querySelectorAll(".assist-pop .md-lite p, .assist-pop .md-lite h4, .assist-pop .md-lite li");
          const last = blocks[blocks.length - 1]?.textContent;
          return last === ${JSON.stringify(lastLineShown(md))} || last;`,
      });
      await drv.press("Escape");
      await until("the popup to close", () => drv.evaluate("return !document.querySelector('.assist-pop')"));
      console.error(`${shell} explain ${mb} MB: ${JSON.stringify(out[`explain ${mb}`])}`);

      const fix = codeAnswer(bytes);
      out[`fix ${mb}`] = await measure(drv, provider, {
        answer: fix,
        start: () => drv.press("E", ["Control", "Shift"]),
        shown: ".assist-edit .assist-edit-actions",
        check: `return !!document.querySelector(".assist-edit .assist-diff") || "no diff";`,
      });
      await drv.press("Escape");
      await until("the dialog to close", () => drv.evaluate("return !document.querySelector('.assist-edit')"));
      console.error(`${shell} fix ${mb} MB: ${JSON.stringify(out[`fix ${mb}`])}`);
    }
  } finally {
    await drv.stop();
  }
  return out;
}

const provider = await fakeProvider();
const results = {};
for (const [shell, dir] of SHELLS.filter(([s]) => !process.env.ZEL_BENCH_ONLY || s === process.env.ZEL_BENCH_ONLY)) {
  results[shell] = await run(shell, dir, provider);
}
await provider.close();

const f = (r) => (r === undefined ? "-" : r.error ? `> ${(LIMIT_MS / 1000).toFixed(0)} s` : `${(r.shown / 1000).toFixed(2)} s`).padStart(13);
const g = (r) => (r === undefined || r.error ? "-" : `${(r.sent / 1000).toFixed(2)} s`).padStart(9);
const h = (r) => (r === undefined || r.error ? "-" : `${Math.round(r.longest)} ms`).padStart(14);
const k = (r) => (r === undefined || r.error || r.task === null ? "-" : r.task === 0 ? "< 50 ms" : `${Math.round(r.task)} ms`).padStart(14);
console.log(`Streamed answer shown whole, seconds after the provider's last piece, and from the request to`);
console.log(`then the longest wait of a 10 ms timer and the longest task (where the engine reports it;`);
console.log(`pieces of ${PIECE} characters; Xvfb)`);
console.log(`${"".padEnd(22)}${"Qt WebEngine".padStart(50)}${"WebKitGTK".padStart(50)}`);
const head = `${"sent in".padStart(9)}${"shown after".padStart(13)}${"longest wait".padStart(14)}${"longest task".padStart(14)}`;
console.log(`${"".padEnd(22)}${head}${head}`);
for (const kind of ["explain", "fix"]) {
  for (const mb of SIZES_MB) {
    const q = results.qt?.[`${kind} ${mb}`], w = results.webkitgtk?.[`${kind} ${mb}`];
    const label = `${kind === "explain" ? "explain popup" : "fix dialog"} ${mb} MB`;
    console.log(`${label.padEnd(22)}${g(q)}${f(q)}${h(q)}${k(q)}${g(w)}${f(w)}${h(w)}${k(w)}`);
  }
}
for (const [shell, r] of Object.entries(results)) for (const [k, v] of Object.entries(r)) if (v.error) console.log(`${shell} ${k}: ${v.error}`);
