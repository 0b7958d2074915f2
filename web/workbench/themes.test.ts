import { readFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { themeCategories, themes } from "./themes";

interface Rule {
  selector: string;
  decls: [string, string][];
}

function rules(file: string): Rule[] {
  const css = readFileSync(join(import.meta.dirname, file), "utf8").replace(/\/\*[\s\S]*?\*\//g, "");
  return [...css.matchAll(/([^{}]+)\{([^{}]*)\}/g)].map((m) => ({
    selector: m[1].trim(),
    decls: m[2]
      .split(";")
      .map((d) => d.trim())
      .filter(Boolean)
      .map((d) => {
        const i = d.indexOf(":");
        return [d.slice(0, i).trim(), d.slice(i + 1).trim()] as [string, string];
      }),
  }));
}

const VARS = [
  "--bg", "--panel", "--panel2", "--inset", "--line", "--line2", "--text", "--mut", "--dim", "--accent", "--on-accent",
  "--ok", "--sel", "--cur", "--syn-kw", "--syn-t", "--syn-f", "--syn-s", "--syn-n", "--syn-c", "--syn-a", "--syn-p",
];

describe("themes table", () => {
  it("holds 44 unique lower-case ids in alphabetical order", () => {
    const ids = themes.map((t) => t.id);
    expect(ids).toHaveLength(44);
    expect(new Set(ids).size).toBe(44);
    expect([...ids].sort()).toEqual(ids);
    expect(ids.every((id) => /^[a-z]+$/.test(id))).toBe(true);
    expect(themes.filter((t) => t.dark)).toHaveLength(18);
  });

  it("groups in the order of first appearance, with their sizes", () => {
    expect(themeCategories.map((c) => [c, themes.filter((t) => t.cat === c).length])).toEqual([
      ["Dark", 11],
      ["Extreme & Retro", 7],
      ["Light & Clean", 14],
      ["Vibrant", 6],
      ["Elegant & Editorial", 6],
    ]);
  });
});

describe("theme rules", () => {
  const themeRules = rules("themes.css");
  const values = (r: Rule) => Object.fromEntries(r.decls);

  it("one rule per theme, in table order, setting color-scheme and then the 22 variables in order", () => {
    expect(themeRules.map((r) => r.selector)).toEqual(themes.map((t) => `html[data-theme=${t.id}]`));
    themeRules.forEach((r, i) => {
      expect(r.decls.map(([k]) => k), r.selector).toEqual(["color-scheme", ...VARS]);
      expect(r.decls[0][1], r.selector).toBe(themes[i].dark ? "dark" : "light");
    });
  });

  it("derives the mixes and repeats from the rule's own colours", () => {
    for (const r of themeRules) {
      const v = values(r);
      expect(
        [v["--line2"], v["--sel"], v["--cur"], v["--syn-kw"], v["--syn-s"], v["--syn-c"], v["--syn-p"]],
        r.selector,
      ).toEqual([
        `color-mix(in oklab, ${v["--line"]} 55%, ${v["--bg"]})`,
        `color-mix(in oklab, ${v["--accent"]} 22%, transparent)`,
        `color-mix(in oklab, ${v["--text"]} 6%, transparent)`,
        v["--accent"], v["--ok"], v["--dim"], v["--mut"],
      ]);
    }
  });

  it("writes the free colours as six-digit hex, glass's panels translucent", () => {
    const derived = new Set(["--line2", "--sel", "--cur", "--syn-kw", "--syn-s", "--syn-c", "--syn-p"]);
    const glass: Record<string, string> = {
      "--panel": "rgba(255,255,255,.07)",
      "--panel2": "rgba(255,255,255,.05)",
      "--inset": "rgba(255,255,255,.04)",
      "--line": "rgba(255,255,255,.14)",
    };
    for (const r of themeRules) {
      for (const [k, v] of r.decls.slice(1)) {
        if (derived.has(k)) continue;
        if (r.selector === "html[data-theme=glass]" && k in glass) expect(v).toBe(glass[k]);
        else expect(v, `${r.selector} ${k}`).toMatch(/^#[0-9a-f]{6}$/);
      }
    }
  });

  it.each([
    ["cobalt", ["#0a1030", "#141b45", "#1e2860", "#0c1236", "#26305f", "#e9ecff", "#a9b2e0", "#6d78b0", "#3b6bff", "#050a22", "#3ddc97", "#4da8ff", "#7c5cff", "#ffcf5b", "#5c85ff"]],
    ["arctic", ["#eef3f7", "#fbfdfe", "#e0e9f0", "#f3f8fb", "#dbe5ec", "#24323d", "#556775", "#8ea0ad", "#3f8fbf", "#ffffff", "#4f9d7a", "#5b8fb0", "#9d8ec4", "#c99a4b", "#337aa6"]],
  ])("%s has its given colours", (id, free) => {
    const v = values(themeRules.find((r) => r.selector === `html[data-theme=${id}]`)!);
    const keys = ["--bg", "--panel", "--panel2", "--inset", "--line", "--text", "--mut", "--dim", "--accent", "--on-accent",
      "--ok", "--syn-t", "--syn-f", "--syn-n", "--syn-a"];
    expect(keys.map((k) => v[k])).toEqual(free);
  });

  it("the root rule comes first and holds the whole fallback palette, --err only there", () => {
    const [root] = rules("frame.css");
    expect(root.selector).toBe(":root");
    const v = values(root);
    expect(VARS.filter((k) => !(k in v))).toEqual([]);
    expect(v["--err"]).toBe("#ff5c5c");
    expect("color-scheme" in v).toBe(false);
    expect(themeRules.some((r) => r.decls.some(([k]) => k === "--err"))).toBe(false);
  });
});
