import { describe, expect, it } from "vitest";
import { filterCommands, paletteScore } from "./palette-score";
import { buildCommands } from "./table";
import { recordedEntries } from "./table-fixture";

const commands = buildCommands(recordedEntries({ canFiles: false, formatOnSave: false, fixOnSave: true, styleLint: true }));

describe("paletteScore", () => {
  it.each([
    ["", "Save", 0],
    ["sa", "Save As…", 0],
    ["sa", "SHA-256 Hash", 1],
    ["sa", "Close Tab", 6],
    // The earliest placement counts, not the best one: "a" is taken after the first "s".
    ["sa", "Fix Lints on Save: On", 13],
    ["ZO", "Reset Zoom", 6],
    ["→", "Convert JSON → YAML", 13],
    ["sas", "Save", Infinity],
    ["qqq", "Save", Infinity],
  ])("%j in %j scores %d", (query, title, score) => {
    expect(paletteScore(query, title)).toBe(score);
  });
});

describe("the palette's list", () => {
  it.each([
    [
      "sa",
      [
        "Save",
        "Save As…",
        "SHA-256 Hash",
        "Close Tab",
        "Select All Occurrences",
        "Style Warnings: On",
        "Format on Save: Off",
        "Fix Lints on Save: On",
        "Convert JSON → YAML",
      ],
    ],
    ["zo", ["Zoom In", "Zoom Out", "Reset Zoom"]],
    ["ZO", ["Zoom In", "Zoom Out", "Reset Zoom"]],
    ["save", ["Save", "Save As…", "Format on Save: Off", "Fix Lints on Save: On"]],
    ["qqq", []],
    // Only titles are matched, never the menu name or the id.
    ["edit.undo", []],
  ])("%j lists %j", (query, titles) => {
    expect(filterCommands(commands, query).map((c) => c.title)).toEqual(titles);
  });

  it("an empty query lists the whole table in its order", () => {
    expect(filterCommands(commands, "")).toEqual(commands);
  });
});
