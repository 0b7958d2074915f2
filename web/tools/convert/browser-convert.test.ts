import { describe, expect, it } from "vitest";
import { browserConvert, splitWords } from "./browser-convert";
import { failureText } from "./run";

describe("local conversions", () => {
  it.each([
    ["json.minify", '{ "b": 1,\n  "a": [1, 2] }\n', '{"b":1,"a":[1,2]}'],
    ["base64.encode", "é!", "w6kh"],
    ["base64.encode", "", ""],
    ["base64.decode", " w6kh\n", "é!"],
    ["base64.decode", "w6k", "é"],
    ["url.encode", "a b", "a%20b"],
    ["url.encode", "é-_.!~*'()/", "%C3%A9-_.!~*'()%2F"],
    ["url.decode", "a+b%20%C3%A9", "a+b é"],
    ["hex.encode", "Hié", "4869c3a9"],
    ["hex.decode", "48 69\n", "Hi"],
    ["hex.decode", "ff", "\uFFFD"],
    ["case.upper", "straße", "STRASSE"],
    ["case.lower", "ΟΔΟΣ", "οδος"],
    ["case.title", "the_quick  brown\nfox", "The Quick Brown Fox"],
    ["case.snake", "parseXMLNode id", "parse_xmlnode_id"],
    ["case.kebab", "item2Count", "item2-count"],
    ["case.camel", "XML node", "xmlNode"],
    ["case.camel", "", ""],
    ["lines.sort", "", "\n"],
    ["lines.sort", "B\na\nA", "A\nB\na\n"],
    ["lines.sort", "\n\n", "\n\n"],
    ["lines.sortdesc", "b\nc\na\n", "c\nb\na\n"],
    ["lines.dedupe", "a\n\nb\n\na", "a\n\nb\n"],
    ["lines.reverse", "x\ny\nz\n", "z\ny\nx\n"],
  ])("%s of %j", (op, input, expected) => {
    expect(browserConvert(op, input)).toBe(expected);
  });

  it.each([
    ["hex.decode", "abc", "Error: odd number of hex digits"],
    ["hex.decode", "4g", 'Error: invalid hex digits "4g" at position 0'],
    ["url.decode", "%2", "URIError: URI malformed"],
    ["url.decode", "%FF", "URIError: URI malformed"],
    ["base64.decode", "a@b=", /^InvalidCharacterError: /],
    ["base64.decode", "/w==", /^TypeError: /],
    ["json.minify", "{", /^SyntaxError: /],
    ["jwt.decode", "a.b.c", "Error: available in the app"],
    ["hash.sha256", "x", "Error: available in the app"],
    ["hash.sha1", "x", "Error: available in the app"],
    ["hash.md5", "x", "Error: available in the app"],
    ["json>yaml", "{}", "Error: available in the app"],
    ["toml>json", "a = 1", "Error: available in the app"],
    ["toString", "x", "Error: available in the app"],
  ])("%s of %j fails", (op, input, expected) => {
    let err: unknown;
    try {
      browserConvert(op, input);
    } catch (e) {
      err = e;
    }
    expect(err).toBeDefined();
    if (typeof expected === "string") expect(failureText(err)).toBe(expected);
    else expect(failureText(err)).toMatch(expected);
  });
});

describe("words of the case styles", () => {
  it.each([
    ["parseXMLNode", ["parse", "XMLNode"]],
    ["item2Count", ["item2", "Count"]],
    ["XMLNode", ["XMLNode"]],
    ["foo.bar-baz_qux", ["foo.bar", "baz", "qux"]],
    ["  a\t\nb__c--", ["a", "b", "c"]],
    ["éA", ["éA"]],
  ])("%j", (input, words) => {
    expect(splitWords(input)).toEqual(words);
  });
});
