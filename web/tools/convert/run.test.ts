import { describe, expect, it } from "vitest";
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
      source: { tabId: 3, text: "one two" },
    });
    expect((await runConvertOp("case.upper", tab, none, convert)).text).toBe("ONE TWO");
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
  const result: ConvertResult = { text: "TWO", source: { tabId: 1, text: "one two three" } };
  it.each([
    ["the selection only", { id: 1, text: "one two three" }, sel("two", 4), false, "one TWO three"],
    ["the whole document without a selection", { id: 1, text: "one two three" }, none, false, "TWO"],
    ["the source tab edited since", { id: 1, text: "one two three!" }, sel("two", 4), true, null],
    ["the source tab edited, selection gone", { id: 1, text: "x one two three" }, none, true, null],
    ["another tab, as it stands now", { id: 2, text: "a b" }, sel("b", 2), true, "a TWO"],
    ["another tab, not allowed", { id: 2, text: "a b" }, sel("b", 2), false, null],
  ])("%s", (_n, tab, selection, anyTab, expected) => {
    expect(replacedText(result, tab, selection, anyTab)).toBe(expected);
  });
});
