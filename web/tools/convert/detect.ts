/** Which data format an input holds, for the convert panel's Format group. */

export type DataFormat = "json" | "yaml" | "toml";

const YAML_KEY = /^\s*[A-Za-z0-9_"'.-]+\s*:\s/m;
const YAML_ITEM = /^\s*-\s+/m;
const TOML_PAIR = /^\s*[A-Za-z0-9_.-]+\s*=\s*\S/m;
const TOML_TABLE = /^\s*\[[^\]]+\]\s*$/m;

/** A JSON, YAML or TOML tab is that format whatever it holds; any other tab is sniffed. */
export function dataFormatOf(language: string, text: string): DataFormat | null {
  const lang = language.toLowerCase();
  if (lang === "json" || lang === "yaml" || lang === "toml") return lang;
  return detectDataFormat(text);
}

export function detectDataFormat(text: string): DataFormat | null {
  const t = text.trim();
  if (!t) return null;
  try {
    JSON.parse(t);
    return "json";
  } catch {
    // not JSON: try the line patterns
  }
  const yamlish = YAML_KEY.test(t) || YAML_ITEM.test(t);
  const tomlish = TOML_PAIR.test(t);
  if ((TOML_TABLE.test(t) || tomlish) && !yamlish) return "toml";
  return yamlish ? "yaml" : null;
}
