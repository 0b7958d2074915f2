import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { load, openHost, select, text, type Session } from "./harness";

let s: Session;
beforeAll(async () => {
  s = await openHost();
});
afterAll(async () => s?.close());

const lines = (n: number, f: (i: number) => string = (i) => `line ${i}`) => Array.from({ length: n }, (_, i) => f(i)).join("\n");

/** Scrolls the text area and waits for the layers to settle. */
async function scrollTo(top: number, left = 0) {
  await s.page.evaluate(([t, l]) => {
    const ta = document.querySelector<HTMLTextAreaElement>(".ed-ta")!;
    ta.scrollTop = t;
    ta.scrollLeft = l;
    ta.dispatchEvent(new Event("scroll"));
  }, [top, left]);
  await s.page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
}

const gutterNumbers = () =>
  s.page.evaluate(() => [...document.querySelectorAll(".ed-gutter-inner .ed-ln")].map((e) => Number(e.textContent)));

describe("virtualised layers", () => {
  it("draws only the window around the visible rows, with spacers", async () => {
    await load(s.page, [{ name: "big.ts", text: lines(1000) }]);
    await scrollTo(500 * 21);
    const nums = await gutterNumbers();
    const rows = await s.page.evaluate(() => Math.ceil(document.querySelector(".ed-ta")!.clientHeight / 21));
    expect(nums[0]).toBe(481);
    expect(nums[nums.length - 1]).toBe(500 + rows + 20 + 1);
    const spacers = await s.page.evaluate(() =>
      [...document.querySelectorAll<HTMLElement>(".ed-gutter-inner > div:not(.ed-ln)")].map((e) => e.style.height),
    );
    expect(spacers).toEqual([`${480 * 21}px`, `${(999 - (500 + rows + 20)) * 21}px`]);
    const hlLines = await s.page.evaluate(() => document.querySelector(".ed-hl")!.textContent!.split("\n").length);
    expect(hlLines).toBeLessThan(200);
  });

  it("keeps the window for a scroll of 10 rows and moves it for 11", async () => {
    await scrollTo(500 * 21);
    await scrollTo(510 * 21);
    expect((await gutterNumbers())[0]).toBe(481);
    await scrollTo(521 * 21);
    expect((await gutterNumbers())[0]).toBe(502);
  });

  it("keeps layers and gutter on the text at the bottom with a horizontal scroll bar", async () => {
    const body = lines(300, (i) => (i === 150 ? "x".repeat(400) : `row ${i}`));
    await load(s.page, [{ name: "long.ts", text: body }]);
    await scrollTo(1e7, 1e7); // the browser clamps both to their ends
    const m = await s.page.evaluate(() => {
      const ta = document.querySelector<HTMLTextAreaElement>(".ed-ta")!;
      const taRect = ta.getBoundingClientRect();
      const spans = [...document.querySelectorAll<HTMLElement>(".ed-hl .ed-l > span")];
      const last = spans.find((e) => e.textContent === "299")!;
      const lns = [...document.querySelectorAll<HTMLElement>(".ed-ln")];
      const lastLn = lns[lns.length - 1];
      return {
        hScroll: ta.scrollHeight > ta.clientHeight && ta.offsetHeight - ta.clientHeight > 0,
        expectTop: taRect.top + 8 + 299 * 21 - ta.scrollTop,
        // An inline box stands centred in its line box.
        spanTop: last.getBoundingClientRect().top - (21 - last.getBoundingClientRect().height) / 2,
        lnTop: lastLn.getBoundingClientRect().top,
        lnText: lastLn.textContent,
        scrollLeft: ta.scrollLeft,
      };
    });
    expect(m.hScroll).toBe(true);
    expect(m.scrollLeft).toBeGreaterThan(0);
    expect(m.lnText).toBe("300");
    expect(Math.abs(m.spanTop - m.expectTop)).toBeLessThan(1.5);
    expect(Math.abs(m.lnTop - m.expectTop)).toBeLessThan(1.5);
    // Horizontally: the end of the long line stands where the text area scrolled it.
    await scrollTo(150 * 21, 1e7);
    const h = await s.page.evaluate(() => {
      const ta = document.querySelector<HTMLTextAreaElement>(".ed-ta")!;
      const w = document.querySelector(".ed-measure")!.getBoundingClientRect().width / 10;
      const span = [...document.querySelectorAll<HTMLElement>(".ed-hl span")].find((e) => e.textContent === "x".repeat(400))!;
      const r = span.getBoundingClientRect();
      return { right: r.right, expect: ta.getBoundingClientRect().left + 14 + 400 * w - ta.scrollLeft };
    });
    expect(Math.abs(h.right - h.expect)).toBeLessThan(1.5);
  });
});

describe("soft wrap", () => {
  it("gives wrapped lines their rows' height and wraps layers at the text area's width", async () => {
    const long = Array.from({ length: 60 }, (_, i) => `word${i}`).join(" ");
    await load(s.page, [{ name: "w.txt", text: lines(100, (i) => (i === 1 ? long : `l${i}`)) }]);
    await s.page.evaluate(() => window.host.setWrap(true));
    await s.page.waitForSelector(".ed-main.wrap");
    const m = await s.page.evaluate(() => {
      const ta = document.querySelector<HTMLTextAreaElement>(".ed-ta")!;
      const hl = document.querySelector<HTMLElement>(".ed-hl")!;
      const lns = [...document.querySelectorAll<HTMLElement>(".ed-ln")];
      return {
        second: lns[1].getBoundingClientRect().height,
        first: lns[0].getBoundingClientRect().height,
        taInner: ta.clientWidth,
        hlInner: hl.clientWidth,
        scrollHeight: ta.scrollHeight,
      };
    });
    expect(m.taInner).toBe(m.hlInner);
    expect(m.first).toBe(21);
    expect(m.second % 21).toBe(0);
    expect(m.second).toBeGreaterThan(21);
    // The browser wraps this text as the row model does: the text area is as tall as the rows.
    expect(m.scrollHeight).toBe(16 + 99 * 21 + m.second);
    await s.page.evaluate(() => window.host.setWrap(false));
  });
});

describe("colours and squiggles", () => {
  it("draws a line whose plan row is stale plain, and its neighbours coloured", async () => {
    await load(s.page, [{ name: "p.ts", text: "const a\nlet b\nconst c" }]);
    await s.page.evaluate(() =>
      window.host.setPlanRaw({
        total_lines: 3,
        rows: [
          { line: 0, spans: [{ text: "const", role: "keyword" }, { text: " a", role: "plain" }] },
          { line: 1, spans: [{ text: "let", role: "keyword" }, { text: " x", role: "plain" }] },
          { line: 2, spans: [{ text: "const", role: "keyword" }, { text: " c", role: "bogus" }] },
        ],
      }),
    );
    const html = await s.page.evaluate(() => document.querySelector(".ed-hl .ed-lc")!.innerHTML);
    expect(html).toContain('<span class="r-kw">const</span><span class="r-plain"> a</span>');
    expect(html).toContain('<span class="r-plain">let b</span>');
    expect(html).toContain('<span class="r-kw">const</span><span> c</span>');
  });

  it("draws a diagnostic past the line's end as one underlined blank with a red number", async () => {
    await load(s.page, [{ name: "d.ts", text: "abc\ndef\nghi" }]);
    await s.page.evaluate(() =>
      window.host.setDiagnostics([{ line: 1, start_col: 10, end_col: 12, severity: "error", message: "m" }]),
    );
    const m = await s.page.evaluate(() => ({
      squiggles: [...document.querySelectorAll(".ed-diag .diag-err")].map((e) => e.textContent),
      layer: document.querySelector(".ed-diag")!.textContent,
      red: [...document.querySelectorAll(".ed-ln-err")].map((e) => e.textContent),
      colour: getComputedStyle(document.querySelector(".ed-ln-err")!).color,
      deco: getComputedStyle(document.querySelector(".diag-err")!).textDecorationStyle,
    }));
    expect(m.squiggles).toEqual([" "]);
    expect(m.layer).toBe("abc\ndef \nghi\n");
    expect(m.red).toEqual(["2"]);
    expect(m.colour).toBe("rgb(255, 92, 92)");
    expect(m.deco).toBe("wavy");
  });

  it("numbers an empty text and a trailing empty line", async () => {
    await load(s.page, [{ name: "e.txt", text: "" }]);
    expect(await gutterNumbers()).toEqual([1]);
    await s.page.evaluate(() => window.host.setText("a\n"));
    await s.page.waitForFunction(() => document.querySelectorAll(".ed-ln").length === 2);
    expect(await gutterNumbers()).toEqual([1, 2]);
  });

  it("survives a malformed plan and diagnostics", async () => {
    await load(s.page, [{ name: "bad.ts", text: "x\ny" }]);
    await s.page.evaluate(() => {
      window.host.setPlanRaw({ total_lines: 2, rows: [null, { line: 1, spans: [{ text: 5 }] }] });
      window.host.setDiagnostics([{ line: 0, start_col: -3, end_col: 99, severity: "warning", message: "" }]);
    });
    expect(await s.page.locator(".ed-hl").textContent()).toBe("x\ny\n");
    expect(await s.page.locator(".ed-diag .diag-err").textContent()).toBe("x");
  });
});

describe("requests", () => {
  it("reveals a line past the end at the end of the text and scrolls a far line to the middle", async () => {
    await load(s.page, [{ name: "r.ts", text: lines(500) }]);
    await s.page.evaluate(() => window.host.ed.edits.revealLine(9999));
    await s.page.waitForFunction(() => document.querySelector<HTMLTextAreaElement>(".ed-ta")!.selectionStart > 0);
    const end = await s.page.evaluate(() => {
      const ta = document.querySelector<HTMLTextAreaElement>(".ed-ta")!;
      return [ta.selectionStart, ta.value.length, document.activeElement === ta];
    });
    expect(end).toEqual([end[1], end[1], true]);
    await s.page.evaluate(() => window.host.ed.edits.revealLine(250));
    await s.page.waitForFunction(() => document.querySelector<HTMLTextAreaElement>(".ed-ta")!.value.lastIndexOf("\n", document.querySelector<HTMLTextAreaElement>(".ed-ta")!.selectionStart) < document.querySelector<HTMLTextAreaElement>(".ed-ta")!.selectionStart);
    const mid = await s.page.evaluate(() => {
      const ta = document.querySelector<HTMLTextAreaElement>(".ed-ta")!;
      return { top: ta.scrollTop, expect: Math.max(0, 250 * 21 - ta.clientHeight / 2) };
    });
    expect(Math.abs(mid.top - mid.expect)).toBeLessThan(1);
    expect(await s.page.evaluate(() => window.host.ed.view.viewport.first)).toBe(Math.floor(mid.top / 21));
  });

  it("selects a range on request, also the same range twice", async () => {
    await load(s.page, [{ name: "q.ts", text: "hello world" }]);
    await select(s.page, 6, 11);
    await s.page.evaluate(() => document.querySelector<HTMLTextAreaElement>(".ed-ta")!.setSelectionRange(0, 0));
    await select(s.page, 6, 11);
    await s.page.waitForFunction(() => window.host.ed.cursors.selection.end === 11);
    expect(await s.page.evaluate(() => window.host.ed.cursors.selection)).toEqual({ text: "world", start: 6, end: 11 });
    expect(await text(s.page)).toBe("hello world");
  });
});
