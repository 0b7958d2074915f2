import { describe, expect, it } from "vitest";
import { markdownBlocks, renderInlineMarkdown } from "./markdown";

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
