import { describe, expect, it } from "vitest";
import { localFormat } from "./local-format";

describe("localFormat", () => {
  it.each([
    ["empty text", "Markdown", "", "\n"],
    ["trailing blanks and line feeds", "Python", "a  \n\n\n", "a\n"],
    ["tabs at line ends, blank lines inside kept", "Plain Text", "a\t \n\n  b\t\n", "a\n\n  b\n"],
    ["only spaces and tabs are trailing white space", "Plain Text", "a\u00a0\nb \r\n", "a\u00a0\nb \r\n"],
    ["no final line feed", "Go", "x", "x\n"],
  ])("tidies: %s", (_n, language, text, want) => {
    expect(localFormat(language, text)).toEqual({ text: want, formatter: "tidy" });
  });

  it("prints JSON again with two spaces and a final line feed", () => {
    expect(localFormat("JSON", '[1, {"a": "\\u00e9"}]')).toEqual({ text: '[\n  1,\n  {\n    "a": "é"\n  }\n]\n', formatter: "json" });
    expect(localFormat("JSON", "[1,2]")).toEqual({ text: "[\n  1,\n  2\n]\n", formatter: "json" });
  });

  it("refuses invalid JSON", () => {
    expect(localFormat("JSON", "{a: 1}")).toEqual({ error: "invalid JSON" });
    expect(localFormat("JSON", "")).toEqual({ error: "invalid JSON" });
  });
});
