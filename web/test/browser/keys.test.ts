import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { cursorsMarked, keys, load, openHost, pointOf, toastAfter, unmark, type Session } from "./harness";

let s: Session;
beforeAll(async () => {
  s = await openHost();
});
afterAll(async () => s?.close());

async function start(file: string, m: string) {
  const { text, start, end } = unmark(m);
  await load(s.page, [{ name: file, text }], start, end);
}

describe("editor keys end to end", () => {
  it.each([
    ["a.ts", "foo| bar foo baz foo", "Control+d Control+d Control+d x", "x| bar x| baz x|"],
    ["a.ts", "x foo| y foo", "Control+Shift+L ArrowRight Backspace", "x fo| y fo|"],
    ["a.ts", "fo|o bar foo", "Control+Shift+L", "[foo] bar [foo]"],
    ["a.ts", "a | b", "Control+d x", "a x| b"], // no word: the caret alone becomes the extra cursor
    ["a.ts", "fo|o foo", "Control+d Escape x", "x| foo"],
    ["a.ts", "[  a\n\n  b]", "Control+/", "  /[/ a\n\n  // b]"],
    ["a.ts", "  /[/ a\n\n  // b]", "Control+/", "[  a\n\n  b]"],
    ["a.py", "x = 1|", "Control+/", "# x = 1|"],
    ["a.ts", "o|ne\ntwo\nthree\nfour", "Alt+ArrowDown Alt+ArrowDown Alt+ArrowDown", "two\nthree\nfour\no|ne"],
    ["a.ts", "one\nt|wo", "Alt+ArrowDown", "one\nt|wo"],
    ["a.ts", "one\nt|wo\nthree", "Alt+Shift+ArrowUp", "one\ntwo\nt|wo\nthree"],
    ["a.ts", "one\ntwo\nthr|ee", "Control+Shift+K", "one\ntwo|"],
    ["a.ts", "[ab\ncd]", "Tab", "  [ab\n  cd]"],
    ["a.ts", "[ab\ncd]", "Tab Shift+Tab", "[ab\ncd]"],
    ["a.ts", "ab|c", "Shift+Tab", "ab|c"],
    ["a.ts", "  ab|c", "Shift+Tab", "ab|c"],
    ["a.ts", "a|b", "Tab", "a  |b"],
    ["a.ts", "fo|o foo", "Control+Shift+L Tab", "  |   |"], // two spaces replace each range
    ["a.ts", "fo|o foo", "Control+Shift+L Shift+Tab", "[foo] [foo]"],
    ["a.ts", "a|a aa", "Control+Shift+L Enter", "\n| \n|"],
    // Multi-cursor: keys the text area moves by itself collapse the extra cursors first.
    ["a.ts", "fo|o\nfoo", "Control+Shift+L ArrowDown x", "foo\nfoox|"],
    ["a.ts", "fo|o\nfoo", "Control+Shift+L Home x", "foo\nx|foo"],
  ])("%s %j %s -> %j", async (file, before, seq, after) => {
    await start(file, before);
    await keys(s.page, seq);
    expect(await cursorsMarked(s.page)).toBe(after);
  });

  it("keeps the focus in the editor on Tab and Shift+Tab", async () => {
    await start("a.ts", "ab|");
    await keys(s.page, "Shift+Tab Shift+Tab Tab");
    expect(await s.page.evaluate(() => document.activeElement?.className)).toContain("ed-ta");
  });

  it("shows a toast for a file without a line comment and changes nothing", async () => {
    await start("a.json", '{"a": |1}');
    expect(await toastAfter(s.page, () => keys(s.page, "Control+/"))).toBe("No line comment for this language");
    expect(await cursorsMarked(s.page)).toBe('{"a": |1}');
  });

  it("runs no window shortcut for a key the editor took", async () => {
    await start("a.ts", "one\ntw|o");
    await keys(s.page, "Control+Shift+K");
    expect(await s.page.evaluate(() => [window.host.paletteOpen, !!document.querySelector(".palette")])).toEqual([false, false]);
    await keys(s.page, "Control+k"); // not the editor's: the palette toggles
    await s.page.waitForSelector(".palette");
    await keys(s.page, "Control+k");
  });

  it("types at every cursor what the text area typed by itself over the last one (a key of several code points)", async () => {
    await start("a.ts", "fo|o foo");
    await keys(s.page, "Control+Shift+L");
    await s.page.keyboard.insertText("\u{1F1EB}\u{1F1F7}");
    expect(await cursorsMarked(s.page)).toBe("\u{1F1EB}\u{1F1F7}| \u{1F1EB}\u{1F1F7}|");
    await keys(s.page, "x");
    expect(await cursorsMarked(s.page)).toBe("\u{1F1EB}\u{1F1F7}x| \u{1F1EB}\u{1F1F7}x|");
  });

  it("leaves keys of an input-method composition to the browser", async () => {
    await start("a.ts", "a|b");
    const prevented = await s.page.evaluate(() => {
      const ta = document.querySelector<HTMLTextAreaElement>(".ed-ta")!;
      const ev = new KeyboardEvent("keydown", { key: "Tab", code: "Tab", isComposing: true, bubbles: true, cancelable: true });
      ta.dispatchEvent(ev);
      return ev.defaultPrevented;
    });
    expect(prevented).toBe(false);
    expect(await cursorsMarked(s.page)).toBe("a|b");
  });
});

describe("pointer", () => {
  it("adds carets with Alt-clicks and collapses them with a plain click", async () => {
    await start("a.ts", "abcd|efghijkl");
    const p = await pointOf(s.page, 0, 10);
    await s.page.keyboard.down("Alt");
    await s.page.mouse.click(p.x, p.y);
    const q = await pointOf(s.page, 0, 4);
    await s.page.mouse.click(q.x, q.y); // already a caret: nothing added
    await s.page.keyboard.up("Alt");
    expect(await s.page.evaluate(() => window.host.ed.cursors.list)).toEqual([
      { anchor: 4, head: 4 },
      { anchor: 10, head: 10 },
    ]);
    await keys(s.page, "Backspace");
    expect(await cursorsMarked(s.page)).toBe("abc|efghi|kl");
    await s.page.mouse.click(p.x, p.y);
    expect(await s.page.evaluate(() => window.host.ed.cursors.list)).toEqual([]);
  });

  it.each([
    ["move", false, 11, " world[hello]"],
    ["copy with Alt at the release", true, 6, "hello [hello]world"],
    ["no move onto itself", false, 3, "[hello] world"],
  ])("drags a selection: %s", async (_n, alt, col, after) => {
    await start("a.ts", "[hello] world");
    const from = await pointOf(s.page, 0, 2);
    const to = await pointOf(s.page, 0, col);
    await s.page.mouse.move(from.x, from.y);
    await s.page.mouse.down();
    await s.page.mouse.move(to.x, to.y, { steps: 5 });
    if (col !== 3) expect(await s.page.locator(".drop-caret").count()).toBe(1);
    if (alt) await s.page.keyboard.down("Alt");
    await s.page.mouse.up();
    if (alt) await s.page.keyboard.up("Alt");
    expect(await cursorsMarked(s.page)).toBe(after);
    expect(await s.page.locator(".drop-caret").count()).toBe(0);
  });

  it("takes a press on the selection moved 3 px as a click, and Escape cancels a drag", async () => {
    await start("a.ts", "[hello] world");
    const from = await pointOf(s.page, 0, 2);
    await s.page.mouse.move(from.x, from.y);
    await s.page.mouse.down();
    await s.page.mouse.move(from.x + 3, from.y);
    await s.page.mouse.up();
    expect(await cursorsMarked(s.page)).toBe("he|llo world");

    await start("a.ts", "[hello] world");
    await s.page.mouse.move(from.x, from.y);
    await s.page.mouse.down();
    await s.page.mouse.move(from.x + 40, from.y, { steps: 4 });
    await keys(s.page, "Escape");
    await s.page.mouse.up();
    expect(await cursorsMarked(s.page)).toBe("[hello] world");
  });

  it("shows the bubble over a selection; its buttons keep the focus and the selection", async () => {
    await start("a.ts", "one\ntwo [three] four");
    await s.page.waitForSelector(".sel-bubble");
    const titles = await s.page.locator(".sel-bubble button").evaluateAll((b) => b.map((e) => [e.textContent, e.getAttribute("title")]));
    expect(titles).toEqual([
      ["Explain", "Explain (⌘E)"],
      ["Fix", "Fix (⇧⌘E)"],
      ["Edit", "Edit (⌘I)"],
    ]);
    await s.page.locator(".sel-bubble button", { hasText: "Fix" }).click();
    expect(await s.page.evaluate(() => window.host.assistCalls.slice(-1))).toEqual(["fix"]);
    expect(await s.page.evaluate(() => document.activeElement?.classList.contains("ed-ta"))).toBe(true);
    expect(await cursorsMarked(s.page)).toBe("one\ntwo [three] four");
    // Above the selection's row (the second row leaves room).
    const pos = await s.page.evaluate(() => {
      const b = document.querySelector<HTMLElement>(".sel-bubble")!;
      return [parseFloat(b.style.left), parseFloat(b.style.top)];
    });
    expect(pos[1]).toBe(8 + 21 - 30 < 2 ? 8 + 21 + 21 + 4 : 8 + 21 - 30);
    await s.page.evaluate(() => window.host.setPanelsOpen(true));
    await s.page.waitForSelector(".sel-bubble", { state: "detached" });
    await s.page.evaluate(() => window.host.setPanelsOpen(false));
  });
});
