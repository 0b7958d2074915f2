/** The conversions offered by the convert panel: the fixed groups and the Format group. */
import { dataFormatOf, type DataFormat } from "./detect";

export interface ConvertOp {
  id: string;
  label: string;
}

export interface ConvertGroup {
  label: string;
  items: ConvertOp[];
}

export const convertGroups: readonly ConvertGroup[] = [
  {
    label: "Encode / Decode",
    items: [
      { id: "base64.encode", label: "Base64 Encode" },
      { id: "base64.decode", label: "Base64 Decode" },
      { id: "url.encode", label: "URL Encode" },
      { id: "url.decode", label: "URL Decode" },
      { id: "hex.encode", label: "Hex Encode" },
      { id: "hex.decode", label: "Hex Decode" },
      { id: "jwt.decode", label: "JWT Decode" },
    ],
  },
  {
    label: "Case",
    items: [
      { id: "case.upper", label: "UPPERCASE" },
      { id: "case.lower", label: "lowercase" },
      { id: "case.title", label: "Title Case" },
      { id: "case.snake", label: "snake_case" },
      { id: "case.camel", label: "camelCase" },
      { id: "case.kebab", label: "kebab-case" },
    ],
  },
  {
    label: "Lines",
    items: [
      { id: "lines.sort", label: "Sort Lines" },
      { id: "lines.sortdesc", label: "Sort Lines (desc)" },
      { id: "lines.dedupe", label: "Dedupe Lines" },
      { id: "lines.reverse", label: "Reverse Lines" },
    ],
  },
  {
    label: "Hash",
    items: [
      { id: "hash.sha256", label: "SHA-256" },
      { id: "hash.sha1", label: "SHA-1" },
      { id: "hash.md5", label: "MD5" },
    ],
  },
];

const FORMATS: readonly DataFormat[] = ["json", "yaml", "toml"];

/** The Format group's entries for an input: the other two formats, and Minify for JSON. */
export function formatConversions(language: string, text: string): ConvertOp[] {
  const from = dataFormatOf(language, text);
  if (!from) return [];
  const items = FORMATS.filter((f) => f !== from).map((to) => ({ id: `${from}>${to}`, label: to.toUpperCase() }));
  if (from === "json") items.push({ id: "json.minify", label: "Minify" });
  return items;
}

/** The groups the panel shows: Format first when it has entries, then the fixed four. */
export function shownGroups(formatItems: ConvertOp[]): readonly ConvertGroup[] {
  return formatItems.length ? [{ label: "Format", items: formatItems }, ...convertGroups] : convertGroups;
}
