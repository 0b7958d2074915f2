import { describe, expect, it } from "vitest";
import { pathExtension } from "../editor/paths";
import { languagePacks, loadInstalledPacks, packAllows, packOfPath } from "./packs";

const ALL = languagePacks.map((p) => p.id);

describe("the package table", () => {
  it("has 17 packages, each extension owned by exactly one", () => {
    expect(languagePacks).toHaveLength(17);
    const exts = languagePacks.flatMap((p) => p.exts);
    expect(new Set(exts).size).toBe(exts.length);
  });
});

describe("extensions and packages", () => {
  it.each([
    ["/src/MAIN.PY", "py", "python"],
    ["archive.tar.gz", "gz", undefined],
    ["/w/Makefile", "", undefined],
    ["/home/u/.bashrc", "bashrc", undefined],
    ["untitled-1.txt", "txt", undefined],
    ["C:\\src\\x.h", "h", "c"],
    ["lib.hpp", "hpp", "cpp"],
    ["a.c++", "c++", "cpp"],
    ["dir.d/file", "", undefined],
    ["styles.SCSS", "scss", "css"],
  ])("%s: extension %j, package %s", (path, ext, pack) => {
    expect(pathExtension(path)).toBe(ext);
    expect(packOfPath(path)?.id).toBe(pack);
  });

  it("allows what no package owns, and what an installed package owns", () => {
    expect(packAllows("a.py", [])).toBe(false);
    expect(packAllows("a.py", ["python"])).toBe(true);
    expect(packAllows("notes.txt", [])).toBe(true);
    expect(packAllows("Makefile", [])).toBe(true);
  });
});

describe("the stored list", () => {
  it.each([
    [null, ALL],
    ["", ALL],
    ["not json", ALL],
    ['{"typescript":true}', ALL],
    ['"typescript"', ALL],
    ["[]", []],
    ['["json","typescript"]', ["json", "typescript"]],
    ['["json",3,"nope",null]', ["json", "nope"]],
  ])("%j gives %j", (text, list) => {
    expect(loadInstalledPacks(() => text)).toEqual(list);
  });

  it("entries that are not package ids match nothing", () => {
    const installed = loadInstalledPacks(() => '[3,"nope",null,{"id":"python"}]');
    expect(languagePacks.every((p) => !packAllows(`x.${p.exts[0]}`, installed))).toBe(true);
  });
});
