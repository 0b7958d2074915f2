/**
 * The conversions the browser preview can do without the backend. Each throws on failure; the
 * panel shows the thrown value's text form ("Error: …", "URIError: …").
 */

export const NEEDS_APP = "available in the app";

const utf8 = new TextEncoder();

function bytesToBinary(bytes: Uint8Array): string {
  let s = "";
  // Chunks keep the argument list of fromCharCode short on large texts.
  for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return s;
}

function binaryToBytes(s: string): Uint8Array {
  const out = new Uint8Array(s.length);
  for (let i = 0; i < s.length; i++) out[i] = s.charCodeAt(i);
  return out;
}

function hexDecode(text: string): string {
  const digits = Array.from(text.replace(/\s/g, ""));
  if (digits.length % 2) throw new Error("odd number of hex digits");
  const bytes = new Uint8Array(digits.length / 2);
  for (let i = 0; i < bytes.length; i++) {
    const pair = digits[2 * i] + digits[2 * i + 1];
    if (!/^[0-9a-fA-F]{2}$/.test(pair)) throw new Error(`invalid hex digits "${pair}" at position ${2 * i}`);
    bytes[i] = parseInt(pair, 16);
  }
  return new TextDecoder().decode(bytes);
}

const isSeparator = (c: string) => c === "_" || c === "-" || /\s/.test(c);
const isLowerOrDigit = (c: string) => /[a-z0-9]/.test(c);

/** Words for the case styles: split at white space, "_" and "-", and before a capital after a lower-case letter or digit. */
export function splitWords(text: string): string[] {
  const words: string[] = [];
  let word = "";
  let prev = "";
  for (const c of text) {
    if (isSeparator(c)) {
      if (word) words.push(word);
      word = "";
    } else {
      if (/[A-Z]/.test(c) && isLowerOrDigit(prev) && word) {
        words.push(word);
        word = "";
      }
      word += c;
    }
    prev = c;
  }
  if (word) words.push(word);
  return words;
}

function capitalise(word: string): string {
  const [first = "", ...rest] = Array.from(word);
  return first.toUpperCase() + rest.join("").toLowerCase();
}

/** The lines of a text; one empty last piece (the text's final newline) is not a line. */
export function splitLines(text: string): string[] {
  const lines = text.split("\n");
  if (lines[lines.length - 1] === "") lines.pop();
  return lines;
}

const joinLines = (lines: string[]) => lines.join("\n") + "\n";

const local: Record<string, (text: string) => string> = {
  "json.minify": (t) => JSON.stringify(JSON.parse(t)),
  "base64.encode": (t) => btoa(bytesToBinary(utf8.encode(t))),
  "base64.decode": (t) => new TextDecoder("utf-8", { fatal: true }).decode(binaryToBytes(atob(t.trim()))),
  "url.encode": (t) => encodeURIComponent(t),
  "url.decode": (t) => decodeURIComponent(t),
  "hex.encode": (t) => Array.from(utf8.encode(t), (b) => b.toString(16).padStart(2, "0")).join(""),
  "hex.decode": hexDecode,
  "case.upper": (t) => t.toUpperCase(),
  "case.lower": (t) => t.toLowerCase(),
  "case.title": (t) => splitWords(t).map(capitalise).join(" "),
  "case.snake": (t) => splitWords(t).map((w) => w.toLowerCase()).join("_"),
  "case.kebab": (t) => splitWords(t).map((w) => w.toLowerCase()).join("-"),
  "case.camel": (t) => splitWords(t).map((w, i) => (i ? capitalise(w) : w.toLowerCase())).join(""),
  "lines.sort": (t) => joinLines(splitLines(t).sort()),
  "lines.sortdesc": (t) => joinLines(splitLines(t).sort().reverse()),
  "lines.dedupe": (t) => joinLines([...new Set(splitLines(t))]),
  "lines.reverse": (t) => joinLines(splitLines(t).reverse()),
};

/** Runs a conversion locally; the ones that need the backend (JWT, hashes, format conversions) throw. */
export function browserConvert(op: string, text: string): string {
  const fn = Object.hasOwn(local, op) ? local[op] : undefined;
  if (!fn) throw new Error(NEEDS_APP);
  return fn(text);
}
