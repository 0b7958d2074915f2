// The built-in sample document behind the first tab, shown until the backend's copy arrives.

import type { TokenRole } from "../editor/types";
import type { CoreInfo } from "../platform/replies";
import sampleText from "./sample-document.txt?raw";

export type SampleDocument = Omit<CoreInfo, "version">;

// The colour pieces of each of the sample's lines, as [start column, end column, role].
const PIECES: [number, number, TokenRole][][] = [
  [[0, 6, "keyword"], [6, 7, "plain"], [7, 8, "punctuation"], [8, 17, "plain"], [17, 18, "punctuation"],
   [18, 19, "plain"], [19, 23, "keyword"], [23, 24, "plain"], [24, 31, "string"], [31, 32, "punctuation"]],
  [[0, 0, "plain"]],
  [[0, 6, "keyword"], [6, 7, "plain"], [7, 15, "keyword"], [15, 16, "plain"], [16, 21, "function"],
   [21, 22, "punctuation"], [22, 29, "plain"], [29, 33, "type"], [33, 34, "punctuation"], [34, 35, "punctuation"],
   [35, 36, "punctuation"], [36, 37, "plain"], [37, 38, "punctuation"]],
  [[0, 2, "plain"], [2, 8, "keyword"], [8, 14, "plain"], [14, 15, "punctuation"], [15, 21, "function"],
   [21, 22, "punctuation"], [22, 23, "punctuation"], [23, 24, "plain"], [24, 25, "punctuation"], [25, 27, "plain"],
   [27, 28, "punctuation"], [28, 29, "plain"], [29, 31, "punctuation"], [31, 34, "plain"], [34, 35, "punctuation"],
   [35, 37, "plain"], [37, 38, "punctuation"], [38, 42, "attribute"], [42, 43, "punctuation"], [43, 44, "plain"],
   [44, 45, "number"], [45, 46, "punctuation"], [46, 47, "punctuation"]],
  [[0, 1, "punctuation"]],
];

// The file ends in a line break, which starts no row of its own.
const LINES = sampleText.replace(/\n$/, "").split("\n");

export const sampleDocument: SampleDocument = {
  language: "TypeScript React",
  eol: "LF",
  encoding: "UTF-8",
  plan: {
    total_lines: LINES.length,
    rows: LINES.map((text, line) => ({
      line,
      spans: (PIECES[line] ?? [[0, text.length, "plain"]]).map(([start, end, role]) => ({ text: text.slice(start, end), role })),
    })),
  },
};
