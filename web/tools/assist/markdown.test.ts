import { describe, expect, it } from "vitest";
import { Answer } from "./answer";
import { extendMarkdown, markdownBlocks, renderInlineMarkdown, tailBlocks, type MarkdownProgress } from "./markdown";

describe("markdownBlocks", () => {
  it.each([
    ["# One", [{ kind: "h4", text: "One" }]],
    ["### Three", [{ kind: "h4", text: "Three" }]],
    ["###### Six", [{ kind: "h4", text: "Six" }]],
    ["####### Seven", [{ kind: "p", text: "####### Seven" }]],
    [" # Indented", [{ kind: "p", text: " # Indented" }]],
    ["#NoSpace", [{ kind: "p", text: "#NoSpace" }]],
    ["1. first", [{ kind: "p", text: "1. first" }]],
    ["```ts", [{ kind: "p", text: "```ts" }]],
    ["a\nb", [{ kind: "p", text: "a" }, { kind: "p", text: "b" }]],
    ["a\r\n\r\n  \nb\r", [{ kind: "p", text: "a" }, { kind: "p", text: "b" }]],
    ["- a\n* b\n  - c", [{ kind: "ul", items: ["a", "b", "c"] }]],
    ["- a\n\n- b", [{ kind: "ul", items: ["a"] }, { kind: "ul", items: ["b"] }]],
    ["- a\n# H\ntext", [{ kind: "ul", items: ["a"] }, { kind: "h4", text: "H" }, { kind: "p", text: "text" }]],
    ["-a", [{ kind: "p", text: "-a" }]],
    ["", []],
  ])("%j", (text, blocks) => {
    expect(markdownBlocks(text)).toEqual(blocks);
  });
});

describe("renderInlineMarkdown", () => {
  it.each([
    ["plain **bold** more `code`", [
      { kind: "text", text: "plain " },
      { kind: "bold", text: "bold" },
      { kind: "text", text: " more " },
      { kind: "code", text: "code" },
    ]],
    ["a *single* word", [{ kind: "text", text: "a *single* word" }]],
    ["**open only", [{ kind: "text", text: "**open only" }]],
    ["``", [{ kind: "text", text: "``" }]],
    ["one ` tick", [{ kind: "text", text: "one ` tick" }]],
    ["**`x`**", [{ kind: "bold", text: "`x`" }]],
    ["`**x**`", [{ kind: "code", text: "**x**" }]],
    ["<b>html</b>", [{ kind: "text", text: "<b>html</b>" }]],
    ["", []],
  ])("%j", (line, pieces) => {
    expect(renderInlineMarkdown(line)).toEqual(pieces);
  });
});

describe("reading a growing answer", () => {
  const lines = ["- a", "* b", "", "# H", "text **b** `c`", "  - c", "x\r", "1. n", "  "];
  // A small generator of its own, so a failure repeats.
  let seed = 7;
  const rand = (n: number) => ((seed = (seed * 1103515245 + 12345) % 2 ** 31), seed % n);

  it("gives the blocks of the whole text after any cut into pieces, and keeps what it read", () => {
    for (let round = 0; round < 6; round++) {
      const text = Array.from({ length: 250 + rand(250) }, () => lines[rand(lines.length)]).join("\n");
      let progress: MarkdownProgress | null = null;
      let answer = Answer.of();
      let at = 0;
      while (at < text.length) {
        const end = Math.min(text.length, at + 1 + rand(60));
        // One to three pieces a draw.
        const cut = at + rand(end - at);
        answer = answer.append([text.slice(at, cut), text.slice(cut, end)]);
        at = end;
        const before: MarkdownProgress | null = progress;
        const now: MarkdownProgress = extendMarkdown(before, answer);
        progress = now;
        // Full chunks are the very same arrays, so their drawing is kept.
        before?.chunks.slice(0, -1).forEach((c, i) => expect(now.chunks[i]).toBe(c));
        expect([...now.chunks.flat(), ...tailBlocks(now)]).toEqual(markdownBlocks(text.slice(0, at)));
      }
    }
  });

  it("reads an answer that is not the old one grown from the start", () => {
    const old = Answer.from(["- a\n", "- b\n"]);
    const p = extendMarkdown(extendMarkdown(null, old), Answer.from(["# new\n"]));
    expect([...p.chunks.flat(), ...tailBlocks(p)]).toEqual([{ kind: "h4", text: "new" }]);
    // Nor is the same text cut otherwise, which is read again from the start.
    const again = extendMarkdown(extendMarkdown(null, old), Answer.from(["- a\n- b\n", "c"]));
    expect([...again.chunks.flat(), ...tailBlocks(again)]).toEqual([{ kind: "ul", items: ["a", "b"] }, { kind: "p", text: "c" }]);
  });
});
