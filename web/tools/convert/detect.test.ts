import { describe, expect, it } from "vitest";
import { dataFormatOf } from "./detect";
import { formatConversions, shownGroups } from "./ops";

describe("data format of the input", () => {
  it.each([
    ["JSON tab whose text is no JSON", "JSON", "not json at all", "json"],
    ["YAML tab holding JSON", "YAML", "{}", "yaml"],
    ["TOML tab, empty", "TOML", "", "toml"],
    ["bare number", "Plain Text", "42", "json"],
    ["bare true", "Plain Text", " true\n", "json"],
    ["JSON fragment in Markdown", "Markdown", '{"a": [1]}', "json"],
    ["key and value", "Plain Text", "name: x", "yaml"],
    ["key with value on the next line", "Plain Text", "name:\n  x", "yaml"],
    ["list item", "Plain Text", "- a", "yaml"],
    ["key = value", "Plain Text", "name = x", "toml"],
    ["table header alone", "Plain Text", "[server]", "toml"],
    ["YAML and TOML lines together", "Plain Text", "a: 1\nb = 2", "yaml"],
    ["key without value", "Plain Text", "name:", null],
    ["empty", "Plain Text", "", null],
    ["blank", "Plain Text", "  \n\t ", null],
    ["prose", "Markdown", "Hello world.", null],
    ["key = with nothing after", "Plain Text", "a =", null],
  ])("%s", (_n, language, text, expected) => {
    expect(dataFormatOf(language, text)).toBe(expected);
  });
});

describe("Format group", () => {
  it.each([
    ["JSON", "{}", [["json>yaml", "YAML"], ["json>toml", "TOML"], ["json.minify", "Minify"]]],
    ["Plain Text", "a: 1", [["yaml>json", "JSON"], ["yaml>toml", "TOML"]]],
    ["Plain Text", "a = 1", [["toml>json", "JSON"], ["toml>yaml", "YAML"]]],
    ["Plain Text", "", []],
  ])("%s %j", (language, text, expected) => {
    expect(formatConversions(language, text).map((o) => [o.id, o.label])).toEqual(expected);
  });

  it("comes first and only when it has entries", () => {
    expect(shownGroups([]).map((g) => g.label)).toEqual(["Encode / Decode", "Case", "Lines", "Hash"]);
    expect(shownGroups(formatConversions("JSON", "")).map((g) => g.label)).toEqual([
      "Format",
      "Encode / Decode",
      "Case",
      "Lines",
      "Hash",
    ]);
  });

  it("the fixed groups hold the 20 operations that, with the Format ones, make the 27", () => {
    const fixed = shownGroups([]).flatMap((g) => g.items.map((o) => o.id));
    const formats = ["JSON", "YAML", "TOML"].flatMap((l) => formatConversions(l, "").map((o) => o.id));
    expect(new Set([...fixed, ...formats]).size).toBe(27);
  });
});
