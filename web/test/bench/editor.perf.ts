/**
 * Frame times of the editor on a 100,000-line document: from a key press to the next painted
 * frame, over 200 typed characters and over scrolling by pages. Prints median and p95.
 */
import { afterAll, beforeAll, it } from "vitest";
import { openHost, select, type Session } from "../browser/harness";

let s: Session;
beforeAll(async () => {
  s = await openHost({ width: 1200, height: 800 });
});
afterAll(async () => s?.close());

const LINES = Number(process.env.ZEL_BENCH_LINES ?? 100_000);

function stats(name: string, samples: number[]) {
  const sorted = [...samples].sort((a, b) => a - b);
  const at = (q: number) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  console.log(`${name}: n=${samples.length} median=${at(0.5).toFixed(2)} ms p95=${at(0.95).toFixed(2)} ms max=${sorted[sorted.length - 1].toFixed(2)} ms`);
}

/** Presses a key and returns the time from its keydown to the frame painted after it. */
async function timedPress(key: string): Promise<number> {
  await s.page.evaluate(() => {
    const w = window as unknown as { __t?: Promise<number> };
    w.__t = new Promise((resolve) => {
      window.addEventListener(
        "keydown",
        () => {
          const t0 = performance.now();
          requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - t0), 0));
        },
        { once: true, capture: true },
      );
    });
  });
  await s.page.keyboard.press(key);
  return s.page.evaluate(() => (window as unknown as { __t: Promise<number> }).__t);
}

it("types and scrolls a 100,000-line document", async () => {
  const text = Array.from({ length: LINES }, (_, i) => `  const value${i} = compute(${i}, "item ${i}"); // line ${i}`).join("\n");
  await s.page.evaluate((t) => window.host.setTabs([{ name: "big.ts", text: t, path: "/w/big.ts" }]), text);
  await s.page.evaluate(() => window.host.ed.edits.revealLine(50_000));
  await s.page.waitForFunction(() => document.querySelector<HTMLTextAreaElement>(".ed-ta")!.selectionStart > 0);
  const at = await s.page.evaluate(() => document.querySelector<HTMLTextAreaElement>(".ed-ta")!.selectionStart);
  await select(s.page, at);
  const chars = "abcdefghijklmnopqrstuvwxyz0123456789 ";
  for (let i = 0; i < 10; i++) await timedPress(chars[i]); // warm-up
  const typing: number[] = [];
  for (let i = 0; i < 200; i++) typing.push(await timedPress(chars[i % chars.length] === " " ? " " : chars[i % chars.length]));
  stats("typing", typing);

  await select(s.page, 0);
  const paging: number[] = [];
  for (let i = 0; i < 100; i++) paging.push(await timedPress("PageDown"));
  stats("page down", paging);
});
