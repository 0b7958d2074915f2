import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { keys, load, marked, openHost, select, type Session } from "./harness";

let s: Session;
beforeAll(async () => {
  s = await openHost({ fakeClock: true });
  await s.page.clock.pauseAt(new Date("2026-01-01T00:01:00Z"));
});
afterAll(async () => s?.close());

/** Types each piece, letting the fake clock run the given pause before it. */
async function typeWithPauses(steps: [number, string][]) {
  for (const [pause, piece] of steps) {
    if (pause) await s.page.clock.runFor(pause);
    await s.page.keyboard.type(piece);
  }
}

describe("undo grouping in the browser", () => {
  it.each([
    ["400 ms joins the step", [[0, "a"], [400, "b"], [400, "c"]], ["|"]],
    ["401 ms begins a step", [[0, "a"], [400, "b"], [401, "c"]], ["ab|", "|"]],
  ] as [string, [number, string][], string[]][])("%s", async (_n, steps, undos) => {
    await load(s.page, [{ name: "u.ts", text: "" }]);
    await s.page.clock.runFor(1000);
    await typeWithPauses(steps);
    expect(await marked(s.page)).toBe("abc|");
    for (const u of undos) {
      await keys(s.page, "Control+z");
      expect(await marked(s.page)).toBe(u);
    }
    await keys(s.page, "Control+z");
    expect(await marked(s.page)).toBe("|");
    await keys(s.page, "Control+Shift+z");
    expect(await marked(s.page)).toBe(undos.length === 1 ? "abc|" : "ab|");
  });

  it.each([
    ["Tab joins the typing around it", "Tab"],
    ["a line move is a step of its own", "Alt+ArrowUp"],
  ])("%s", async (_n, key) => {
    await load(s.page, [{ name: "t.ts", text: "b\n" }], 2);
    await s.page.clock.runFor(1000);
    await s.page.keyboard.type("a");
    await s.page.clock.runFor(100);
    await keys(s.page, key);
    await s.page.clock.runFor(100);
    await s.page.keyboard.type("x");
    await keys(s.page, "Control+z");
    const t = (await marked(s.page)).replace("|", "");
    expect(t).toBe(key === "Tab" ? "b\n" : "a\nb");
    if (key !== "Tab") {
      await keys(s.page, "Control+z Control+z");
      expect((await marked(s.page)).replace("|", "")).toBe("b\n");
    }
  });

  it("undo restores the recorded caret, marks the tab dirty and schedules an analysis", async () => {
    await load(s.page, [{ name: "v.ts", text: "one two" }], 3);
    await s.page.clock.runFor(1000);
    await s.page.keyboard.type("X");
    await s.page.clock.runFor(1000);
    await s.page.keyboard.type("Y");
    await s.page.clock.runFor(1000);
    await select(s.page, 0); // a click elsewhere does not move the recorded caret
    const before = await s.page.evaluate(() => window.host.analyses);
    await keys(s.page, "Control+z");
    expect(await marked(s.page)).toBe("oneX| two");
    await s.page.clock.runFor(200);
    const after = await s.page.evaluate(() => ({ a: window.host.analyses, dirty: window.host.tabs[0].dirty }));
    expect(after).toEqual({ a: before + 1, dirty: true });
    await keys(s.page, "Control+z");
    await keys(s.page, "Control+z"); // nothing left: nothing changes
    expect((await marked(s.page)).replace("|", "")).toBe("one two");
  });

  it("keeps histories per tab", async () => {
    const ids = await s.page.evaluate(() =>
      window.host.setTabs([
        { name: "a.ts", text: "A", path: "/w/a.ts" },
        { name: "b.ts", text: "B", path: "/w/b.ts" },
      ]),
    );
    await select(s.page, 1);
    await s.page.clock.runFor(1000);
    await s.page.keyboard.type("1");
    await s.page.evaluate((id) => window.host.activate(id), ids[1]);
    await select(s.page, 1);
    await s.page.clock.runFor(1000);
    await s.page.keyboard.type("2");
    await keys(s.page, "Control+z");
    expect(await marked(s.page)).toBe("B|");
    await s.page.evaluate((id) => window.host.activate(id), ids[0]);
    await s.page.waitForFunction(() => document.querySelector<HTMLTextAreaElement>(".ed-ta")!.value === "A1");
    expect(await s.page.evaluate(() => window.host.ed.cursors.selection)).toEqual({ text: "", start: 0, end: 0 });
  });
});
