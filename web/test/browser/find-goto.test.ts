import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { keys, load, openHost, toastAfter, type Session } from "./harness";

let s: Session;
beforeAll(async () => {
  s = await openHost();
});
afterAll(async () => s?.close());

const count = () => s.page.locator(".find-count").textContent();

describe("find and replace", () => {
  it("counts matches, steps with wrap-around and replaces all with a toast", async () => {
    await load(s.page, [{ name: "f.ts", text: "foo bar foo\nbaz foo" }]);
    await keys(s.page, "Control+f");
    await s.page.waitForSelector(".findbar .find-input");
    expect(await s.page.evaluate(() => document.activeElement?.className)).toBe("find-input");
    expect(await count()).toBe("");
    expect(await s.page.locator(".find-nav[title='Next (⏎)']").isDisabled()).toBe(true);
    await s.page.keyboard.type("foo");
    expect(await count()).toBe("1 of 3");
    expect(await s.page.locator(".ed-match mark").count()).toBe(3);
    await keys(s.page, "Enter Enter Enter");
    expect(await count()).toBe("1 of 3");
    await keys(s.page, "Shift+Enter");
    expect(await count()).toBe("3 of 3");
    expect(await s.page.locator(".ed-match .m-active").count()).toBe(1);
    await keys(s.page, "Control+Alt+f"); // already open: the replace row shows, the focus stays
    await s.page.waitForSelector("input[placeholder='Replace']");
    await s.page.locator("input[placeholder='Replace']").fill("$1");
    await s.page.locator(".find-repl[title='Replace']").click();
    expect(await count()).toBe("2 of 2"); // the match after the replaced one is active
    expect(await toastAfter(s.page, () => s.page.locator(".find-repl[title='Replace all']").click())).toBe("Replaced 2 occurrences");
    expect(await s.page.evaluate(() => window.host.tabs[0].text)).toBe("$1 bar $1\nbaz $1");
    expect(await count()).toBe("No results");
    await keys(s.page, "Control+z"); // one step
    expect(await count()).toBe("1 of 2");
  });

  it("marks in a long text only the drawn lines' matches, on their lines", async () => {
    const lines = Array.from({ length: 2000 }, (_, i) => `item ${i} foo`);
    await load(s.page, [{ name: "long.ts", text: lines.join("\n") }]);
    await keys(s.page, "Control+f");
    await s.page.waitForSelector(".findbar .find-input");
    await s.page.locator(".find-input").first().fill("foo");
    expect(await count()).toBe("1 of 2000");
    await keys(s.page, "Shift+Enter"); // the last match, at the text's end
    expect(await count()).toBe("2000 of 2000");
    const at = () =>
      s.page.evaluate(() => {
        const active = document.querySelector(".ed-match .m-active");
        const line = [...document.querySelectorAll(".ed-hl .ed-l")].find((e) => e.textContent === "item 1999 foo\n");
        return {
          marks: document.querySelectorAll(".ed-match mark").length,
          activeTop: active && Math.round(active.getBoundingClientRect().top),
          // Inline boxes both: each stands centred in its line box.
          lineTop: line && Math.round(line.firstElementChild!.getBoundingClientRect().top),
        };
      });
    await s.page.waitForFunction(() => !!document.querySelector(".ed-match .m-active"));
    const got = await at();
    expect(got.marks).toBeLessThan(200);
    expect(got.lineTop).not.toBeNull();
    expect(got.activeTop).toBe(got.lineTop);
    await s.page.locator(".find-input").first().press("Escape");
  });

  it("reports an invalid regex and disables the buttons", async () => {
    await load(s.page, [{ name: "g.ts", text: "a(b" }]);
    await keys(s.page, "Control+f");
    await s.page.locator(".ftg[title='Regular expression']").click();
    await s.page.locator(".find-input").first().fill("(");
    expect(await count()).toBe("invalid regex");
    expect(await s.page.locator(".find-input.err").count()).toBe(1);
    expect(await s.page.locator(".find-nav:disabled").count()).toBe(2);
    await s.page.locator(".find-input").first().fill("\\(");
    expect(await count()).toBe("1 of 1");
    await s.page.locator(".find-input").first().press("Escape");
    await s.page.waitForSelector(".findbar", { state: "detached" });
    expect(await s.page.locator(".ed-match mark").count()).toBe(0);
    await keys(s.page, "Control+f"); // reopened with the last query selected
    expect(await s.page.evaluate(() => {
      const i = document.querySelector<HTMLInputElement>(".find-input")!;
      return [i.value, i.selectionStart, i.selectionEnd];
    })).toEqual(["\\(", 0, 2]);
    await s.page.locator(".find-input").first().press("Escape");
  });
});

describe("go to line", () => {
  it("keeps digits only, moves to the line and keeps its keys from the window", async () => {
    const text = Array.from({ length: 200 }, (_, i) => `l${i}`).join("\n");
    await load(s.page, [{ name: "g.ts", text }]);
    await keys(s.page, "Control+g");
    await s.page.waitForSelector(".goto-overlay .goto-input");
    expect(await s.page.locator(".goto-input").getAttribute("placeholder")).toBe("1–200");
    await s.page.keyboard.type("12a3");
    expect(await s.page.locator(".goto-input").inputValue()).toBe("123");
    await keys(s.page, "Control+f"); // stopped in the field: no find bar
    expect(await s.page.locator(".findbar").count()).toBe(0);
    await keys(s.page, "Enter");
    await s.page.waitForSelector(".goto-overlay", { state: "detached" });
    await s.page.waitForFunction(() => document.activeElement?.classList.contains("ed-ta"));
    const caret = await s.page.evaluate(() => document.querySelector<HTMLTextAreaElement>(".ed-ta")!.selectionStart);
    expect(text.slice(caret, caret + 4)).toBe("l122");
  });

  it.each([
    ["0", null],
    ["", null],
    ["999", "l4"],
    ["007", "l6"],
  ])("Enter on %j", async (input, line) => {
    const text = "l0\nl1\nl2\nl3\nl4" + (input === "007" ? "\nl5\nl6\nl7" : "");
    await load(s.page, [{ name: "g.ts", text }], 1);
    await keys(s.page, "Control+g");
    await s.page.waitForSelector(".goto-input");
    if (input) await s.page.keyboard.type(input);
    await keys(s.page, "Enter");
    await s.page.waitForSelector(".goto-overlay", { state: "detached" });
    const st = await s.page.evaluate(() => [document.querySelector<HTMLTextAreaElement>(".ed-ta")!.selectionStart, window.host.tabs[0].text] as const);
    expect(st[1]).toBe(text); // the Enter types nothing into the editor
    if (line === null) expect(st[0]).toBe(1);
    else expect(text.slice(st[0], st[0] + 2)).toBe(line);
  });

  it("closes on a click outside the box", async () => {
    await keys(s.page, "Control+g");
    await s.page.waitForSelector(".goto-overlay");
    await s.page.mouse.click(5, 590);
    await s.page.waitForSelector(".goto-overlay", { state: "detached" });
  });
});

describe("minimap", () => {
  it("scrubs the editor so that the pressed line comes to the middle", async () => {
    const text = Array.from({ length: 1000 }, (_, i) => `line ${i}`).join("\n");
    await load(s.page, [{ name: "m.ts", text }]);
    const box = (await s.page.locator(".minimap canvas").boundingBox())!;
    const h = Math.min(4, (box.height - 12) / 1000);
    const visible = await s.page.evaluate(() => window.host.ed.view.viewport.visible);
    await s.page.mouse.move(box.x + 30, box.y + 6 + 600 * h);
    await s.page.mouse.down();
    await s.page.waitForFunction((line) => window.host.ed.view.viewport.first === line, 600 - Math.floor(visible / 2));
    await s.page.mouse.move(box.x + 30, box.y + box.height + 50); // past the bottom: keeps scrolling
    await s.page.mouse.up();
    const top = await s.page.evaluate(() => document.querySelector<HTMLTextAreaElement>(".ed-ta")!.scrollTop);
    expect(top).toBeGreaterThan(800 * 21);
  });
});
