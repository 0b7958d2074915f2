// @vitest-environment jsdom
// Soft wrap switched on while a resize from before is still waiting to be drawn: the editor settles.
import { act, startTransition } from "react";
import { flushSync } from "react-dom";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { Editor, type EditorProps } from "./Editor";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const observers: (() => void)[] = [];
let root: Root;
let el: HTMLDivElement;

beforeEach(() => {
  observers.length = 0;
  vi.stubGlobal(
    "ResizeObserver",
    class {
      constructor(private cb: () => void) {}
      observe() {
        observers.push(this.cb);
      }
      disconnect() {
        observers.splice(observers.indexOf(this.cb), 1);
      }
    },
  );
  // jsdom lays nothing out: the wrap probe is 400 px wide, text 8 px a character.
  vi.spyOn(HTMLElement.prototype, "getBoundingClientRect").mockImplementation(function (this: HTMLElement) {
    const width = this.classList.contains("ed-probe") ? 400 : (this.textContent ?? "").length * 8;
    return { width, height: 21, x: 0, y: 0, top: 0, left: 0, right: width, bottom: 21, toJSON() {} } as DOMRect;
  });
  el = document.createElement("div");
  document.body.appendChild(el);
  root = createRoot(el);
});

afterEach(() => {
  act(() => root.unmount());
  el.remove();
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

const text = "x".repeat(120) + "\nshort\n";
const props: EditorProps = { text, plan: { total_lines: 3, rows: [] }, onChange() {} };

it("switching soft wrap on while an older resize waits to be drawn ends in one wrapped view", () => {
  act(() => root.render(<Editor {...props} />));
  act(() => {
    // The resize lands at a lower priority than the key that switches wrap on, so React replays the
    // row room's updates from the older state on every render until the resize is drawn.
    startTransition(() => observers.forEach((cb) => cb()));
    flushSync(() => root.render(<Editor {...props} wrap />));
  });
  // 120 characters in a room of 50 take three rows: the gutter's first line is three rows high.
  const heights = [...el.querySelectorAll<HTMLElement>(".ed-ln")].map((n) => n.style.height);
  expect(heights.slice(0, 2)).toEqual(["63px", "21px"]);
});

describe("an over-long line draws the marks of the whole-text layers in the part that is shown", () => {
  // 10,000 code units unwrapped, scrolled to its start: its first few hundred are drawn in pieces.
  const long = "a".repeat(10000) + "\nshort\n";
  const base: EditorProps = { text: long, plan: { total_lines: 3, rows: [] }, onChange() {} };
  // Each mark as its offset in the layer's text and its own text.
  const marksOf = (selector: string) =>
    [...el.querySelectorAll(selector)].map((m) => {
      const r = document.createRange();
      r.setStart(m.closest(".ed-lc")!, 0);
      r.setEndBefore(m);
      return [r.toString().length, m.textContent];
    });
  it.each([
    ["a find match", { matches: [{ start: 10, end: 13 }] }, ".ed-match mark.m-active", [[10, "aaa"]]],
    ["a selection of a second cursor", { cursors: [{ anchor: 20, head: 25 }, { anchor: 10003, head: 10003 }] }, ".ed-cursors mark.mc-sel", [[20, "aaaaa"]]],
    ["a caret of a second cursor", { cursors: [{ anchor: 30, head: 30 }, { anchor: 10003, head: 10003 }] }, ".ed-cursors .mc-caret", [[30, ""], [10003, ""]]],
  ])("%s", (_what, extra, selector, marks) => {
    act(() => root.render(<Editor {...base} {...extra} />));
    expect(marksOf(selector)).toEqual(marks);
  });
});
