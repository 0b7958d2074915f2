import { describe, expect, it } from "vitest";
import { isTsLanguageId, tsLanguageId, tsVirtualFileName } from "./language";

describe("tsLanguageId", () => {
  it.each([
    ["C:\\src\\App.TSX", "typescriptreact"],
    ["/w/a.ts", "typescript"],
    ["/w/a.mts", "typescript"],
    ["/w/a.cts", "typescript"],
    ["/w/a.jsx", "javascriptreact"],
    ["/w/a.js", "javascript"],
    ["/w/a.mjs", "javascript"],
    ["/w/a.cjs", "javascript"],
    ["ts", null], // a bare name has no extension, as the backend reads it
    ["notes.txt", null],
    ["/w/a.d.ts", "typescript"],
    ["/w/ts.d/Makefile", null], // the extension is that of the last path component
    ["/w/a.constructor", null],
    ["untitled-1", null],
  ])("%s -> %s", (key, id) => {
    expect(tsLanguageId(key)).toBe(id);
  });
});

describe("tsVirtualFileName", () => {
  it.each([
    ["typescriptreact", "/main.tsx"],
    ["typescript", "/main.ts"],
    ["javascript", "/main.jsx"],
    ["javascriptreact", "/main.jsx"],
  ] as const)("%s -> %s", (id, name) => {
    expect(tsVirtualFileName(id)).toBe(name);
  });

  it("knows exactly the four ids", () => {
    expect(["typescript", "typescriptreact", "javascript", "javascriptreact"].every(isTsLanguageId)).toBe(true);
    expect([null, undefined, "", "ts", "tsx", "json", "toString"].some(isTsLanguageId)).toBe(false);
  });
});
