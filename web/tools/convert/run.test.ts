import { describe, expect, it } from "vitest";
import { TrackedRange } from "../tracked-range";
import { replacedText, runConvertOp, scopeLabel, type ConvertResult } from "./run";

const sel = (text: string, start: number) => ({ text, start, end: start + text.length });
const none = { text: "", start: 0, end: 0 };

describe("conversion input", () => {
  it("is the selection when it holds text, else the document", async () => {
    const seen: string[] = [];
    const convert = async (op: string, t: string) => (seen.push(`${op}:${t}`), t.toUpperCase());
    const tab = { id: 3, text: "one two" };
    expect(await runConvertOp("case.upper", tab, sel("two", 4), convert)).toEqual({
      text: "TWO",
      source: { range: new TrackedRange(3, 4, 7, false, tab.text), input: "two" },
    });
    expect(await runConvertOp("case.upper", tab, none, convert)).toEqual({
      text: "ONE TWO",
      source: { range: new TrackedRange(3, 0, 7, true, tab.text), input: "one two" },
    });
    expect(seen).toEqual(["case.upper:two", "case.upper:one two"]);
  });

  it("passes a failure on as the rejection", async () => {
    const convert = () => Promise.reject("invalid base64: Invalid padding");
    await expect(runConvertOp("base64.decode", { id: 1, text: "x" }, none, convert)).rejects.toBe(
      "invalid base64: Invalid padding",
    );
  });

  it.each([
    [none, "document"],
    [sel("abc", 0), "selection · 3 chars"],
    [sel("😀a", 0), "selection · 3 chars"],
  ])("scope label %#", (s, label) => {
    expect(scopeLabel(s)).toBe(label);
  });
});

describe("replacing with a result", () => {
  // Made from "two" at 4-7 of "one two three", and from the whole of "one two".
  const fromSel = (): ConvertResult => ({ text: "TWO", source: { range: new TrackedRange(1, 4, 7, false, "one two three"), input: "two" } });
  const fromDoc = (): ConvertResult => ({ text: "ONE TWO", source: { range: new TrackedRange(1, 0, 7, true, "one two"), input: "one two" } });
  it.each([
    ["its own range", fromSel, { id: 1, text: "one two three" }, { text: "one TWO three", caret: 7 }],
    ["its own range after an edit behind it", fromSel, { id: 1, text: "one two three!" }, { text: "one TWO three!", caret: 7 }],
    // Regression: the old offsets were taken, which now held "e t".
    ["its own range, moved by an edit before it", fromSel, { id: 1, text: "x one two three" }, { text: "x one TWO three", caret: 9 }],
    ["the range's text edited", fromSel, { id: 1, text: "one twx three" }, null],
    ["the whole document", fromDoc, { id: 1, text: "one two" }, { text: "ONE TWO", caret: 7 }],
    ["the whole document, edited since", fromDoc, { id: 1, text: "one two!" }, null],
    // Regression: the panel's result went into whichever tab was active, in place of all of it.
    ["another tab", fromDoc, { id: 2, text: "one two" }, null],
  ])("%s", (_n, result, tab, expected) => {
    expect(replacedText(result(), tab)).toEqual(expected);
  });
});
