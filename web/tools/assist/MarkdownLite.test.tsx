// @vitest-environment jsdom
// An answer drawn while it streams in, in pieces cut at awkward places, must end as the same
// elements as the whole answer drawn at once, and every character of it must stay text.
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, describe, expect, it } from "vitest";
import { Answer } from "./answer";
import { CHUNK } from "./markdown";
import { MarkdownLite } from "./MarkdownLite";
import { drawAll } from "../near-parts";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const roots: Root[] = [];
afterEach(() => act(() => roots.splice(0).forEach((r) => r.unmount())));

/** The view's elements and text, without which parts are drawn now (that depends on scrolling). */
function markup(host: HTMLElement): string {
  const list = host.querySelector<HTMLElement>(".md-lite");
  if (list) drawAll(list, "md-chunk");
  const copy = host.cloneNode(true) as HTMLElement;
  for (const part of copy.querySelectorAll(".md-chunk")) {
    part.classList.remove("far");
    part.removeAttribute("style");
  }
  return copy.innerHTML;
}

/**
 * A view of its own; `draw` gives it a text and returns what it shows as markup. A text that goes
 * on from the last one arrives as the pieces that grew it.
 */
function view() {
  const host = document.createElement("div");
  const root = createRoot(host);
  roots.push(root);
  let answer = Answer.of();
  return {
    host,
    draw(text: string, streaming: boolean) {
      const shown = answer.toString();
      answer = text.startsWith(shown) ? answer.append([text.slice(shown.length)]) : Answer.of(text);
      act(() => root.render(<MarkdownLite text={answer} streaming={streaming} />));
      return markup(host);
    },
  };
}

function drawnWhole(text: string, streaming: boolean): string {
  const host = document.createElement("div");
  const root = createRoot(host);
  act(() => root.render(<MarkdownLite text={Answer.of(text)} streaming={streaming} />));
  const html = markup(host);
  act(() => root.unmount());
  return html;
}

const F = "```";

/**
 * An answer whose lines repeat past two full chunks of blocks, so pieces end inside chunks and at
 * their edges, and about 24 places where it is cut, each in the middle of a `cut` in it.
 */
function streamed(unit: string, cut: string): { answer: string; at: number[] } {
  const blocksPerUnit = Math.max(1, unit.split("\n").filter((l) => l.trim() !== "").length);
  const answer = `Intro line.\n${unit}\n`.repeat(Math.ceil((2.5 * CHUNK) / blocksPerUnit)) + "last line";
  const all: number[] = [];
  for (let i = answer.indexOf(cut); i >= 0; i = answer.indexOf(cut, i + 1)) all.push(i + Math.floor(cut.length / 2));
  // Every k-th of them: each piece still ends inside a `cut`.
  const k = 2 * Math.floor(all.length / 48) + 1;
  return { answer, at: all.filter((_, i) => i % k === 0) };
}

describe("MarkdownLite on a streamed answer", () => {
  it.each([
    ["inside a code fence", `${F}ts\nconst a = 1;\n${F}`, F],
    ["inside bold", "a **bold** word and **more**", "**bold**"],
    ["inside inline code", "call `value(1)` here", "`value(1)`"],
    ["inside a list", "- one\n* two\n  - three\n\n- after a gap", "- t"],
    ["between a list's line break and its next item", "- one\n- two", "\n- "],
    ["between CR and LF", "first\r\nsecond\r\n\r\n- item\r", "\r\n"],
    ["inside a heading", "### Heading **b**\ntext", "### "],
    ["inside text that looks like markup", "<b>not bold</b> & <script>x()</script> &amp; > \"q\"", "<scr"],
    ["around a NUL", "a\u0000b **c\u0000**", "\u0000"],
  ])("cut %s, it draws what the whole answer draws at every piece", (_name, unit, cut) => {
    const { answer, at } = streamed(unit, cut);
    expect(at.length).toBeGreaterThan(2);
    const live = view();
    let shown = 0;
    // Compared with the whole text at every fourth cut (every one would take long), and at the end.
    const every = 4;
    at.forEach((end, i) => {
      shown = end;
      const html = live.draw(answer.slice(0, end), true);
      if (i % every === 0) expect(html).toBe(drawnWhole(answer.slice(0, end), true));
    });
    expect(shown).toBeLessThan(answer.length);
    expect(live.draw(answer, false)).toBe(drawnWhole(answer, false));
  });

  it.each([
    ["one piece per chunk and more", 3 * CHUNK * 12],
    ["pieces that end mid-chunk", 997],
  ])("with %s, chunks that arrive full draw as chunks drawn while they fill", (_name, size) => {
    const { answer } = streamed("- item **b** `c`\nplain < & > line\n", "\n");
    const live = view();
    for (let end = size; end < answer.length; end += size) live.draw(answer.slice(0, end), true);
    expect(live.draw(answer, false)).toBe(drawnWhole(answer, false));
    expect(live.host.querySelectorAll(".md-chunk").length).toBeGreaterThan(1);
  });

  it("shows every character of the answer as text", () => {
    const line = "<img src=x onerror=alert(1)> &lt; \"x\" 'y' a\rb";
    const { host, draw } = view();
    draw(Array.from({ length: 2 * CHUNK }, () => line).join("\n"), false);
    const paragraphs = [...host.querySelectorAll("p")];
    expect(paragraphs.length).toBe(2 * CHUNK);
    expect(paragraphs.every((p) => p.textContent === line && p.children.length === 0)).toBe(true);
    expect(host.querySelector("img")).toBeNull();
  });
});
