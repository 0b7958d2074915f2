import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";

interface StyleRule {
  selector: string;
  /** The preludes of the at-rules around it, outermost first. */
  within: string[];
  decls: [string, string][];
}

function styleRules(css: string): StyleRule[] {
  const out: StyleRule[] = [];
  const open: string[] = [];
  let text = "";
  for (const ch of css.replace(/\/\*[\s\S]*?\*\//g, "")) {
    if (ch === "{") {
      open.push(text.trim());
      text = "";
    } else if (ch === "}") {
      const selector = open.pop()!;
      const decls = text.split(";").map((d) => d.trim()).filter(Boolean)
        .map((d) => [d.slice(0, d.indexOf(":")).trim(), d.slice(d.indexOf(":") + 1).trim()] as [string, string]);
      if (decls.length && !selector.startsWith("@")) out.push({ selector, within: [...open], decls });
      text = "";
    } else text += ch;
  }
  return out;
}

const web = join(import.meta.dirname, "..");
const sheets = readdirSync(web, { recursive: true, encoding: "utf8" })
  .filter((f) => f.endsWith(".css") && !/^(node_modules|dist)\b/.test(f));
const WITHOUT_MIX = "@supports not (color: color-mix(in oklab, red 50%, blue))";

describe("colour mixes of variables", () => {
  it("finds the page's stylesheets", () => {
    expect(sheets).toEqual(expect.arrayContaining(["workbench/frame.css", "workbench/themes.css", "editor/editor.css"]));
  });

  // The build writes mixes of literal colours out as plain colours; one that names a variable stays
  // a mix, which an engine without color-mix drops, so it needs a plain declaration beside it.
  it.each(sheets)("%s gives each one a plain fallback for engines without color-mix", (file) => {
    const rules = styleRules(readFileSync(join(web, file), "utf8"));
    const fallbacks = rules.filter((r) => r.within.includes(WITHOUT_MIX));
    const missing = rules
      .filter((r) => !r.within.includes(WITHOUT_MIX))
      .flatMap((r) => r.decls.filter(([, v]) => /color-mix\([^)]*var\(/.test(v)).map(([prop]) => ({ selector: r.selector, prop })))
      .filter(({ selector, prop }) =>
        !fallbacks.some((f) => f.selector === selector &&
          // The same property or its shorthand, with no mix of its own.
          f.decls.some(([p, v]) => (p === prop || prop.startsWith(p + "-")) && !v.includes("color-mix("))))
      .map(({ selector, prop }) => `${selector} { ${prop} }`);
    expect(missing).toEqual([]);
  });
});
