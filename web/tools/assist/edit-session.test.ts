import { describe, expect, it } from "vitest";
import type { Diagnostic } from "../../editor/types";
import { Answer } from "./answer";
import {
  APPLY_TAB_CLOSED,
  APPLY_TEXT_CHANGED,
  applyProposal,
  beginEdit,
  editDelta,
  editDone,
  editStopped,
  editTitle,
  fixContext,
  NO_CODE,
  restartEdit,
  type EditSession,
} from "./edit-session";
import { NO_ANSWER_TEXT, STOPPED_BEFORE_TEXT } from "./explain";
import { lineDiff } from "./line-diff";

const none = { text: "", start: 0, end: 0 };
const A = (t: string) => Answer.of(t);
const tab = { id: 3, text: "let a = 1;\nlet b = 2;\n" };

describe("beginEdit", () => {
  it("works on the selection, with its offsets in the tab it started on", () => {
    const r = beginEdit("fix", { text: "a = 1", start: 4, end: 9 }, tab)!;
    expect(r.target).toEqual({ start: 4, end: 9, whole: false, tabId: 3, text: tab.text, lost: false });
    expect(editTitle(r.session)).toBe("Fix · selection · 5 chars");
    expect([r.session.phase, r.session.original]).toEqual(["streaming", "a = 1"]);
  });

  it("works on the whole document without a selection; an edit waits for its instruction", () => {
    const r = beginEdit("edit", none, tab)!;
    expect(r.target).toEqual({ start: 0, end: tab.text.length, whole: true, tabId: 3, text: tab.text, lost: false });
    expect(editTitle(r.session)).toBe("Edit · document");
    expect([r.session.phase, r.session.original]).toEqual(["prompt", tab.text]);
  });

  it.each([
    ["a blank selection in a non-empty document", { text: "   ", start: 0, end: 3 }, tab.text],
    ["an empty document", none, ""],
    ["a document of white space", none, " \n\t\n"],
  ])("refuses %s", (_n, selection, text) => {
    expect(beginEdit("fix", selection, { id: 1, text })).toBeNull();
  });

  it("counts the selection in UTF-16 code units", () => {
    expect(beginEdit("fix", { text: "😀a", start: 0, end: 3 }, { id: 1, text: "😀a" })!.session.scopeLabel).toBe(
      "selection · 3 chars",
    );
  });
});

describe("fixContext", () => {
  const d = (line: number, message: string): Diagnostic => ({ line, start_col: 0, end_col: 1, severity: "error", message });
  it.each([
    [[], ""],
    [[d(0, "E1: first"), d(4, "style: differs from prettier")], "Line 1: E1: first\nLine 5: style: differs from prettier"],
  ])("%j", (shown, context) => {
    expect(fixContext(shown)).toBe(context);
  });
});

describe("session phases", () => {
  const s = beginEdit("fix", none, tab)!.session;
  const plain = (x: EditSession) => ({ ...x, stream: String(x.stream), proposed: String(x.proposed) });

  it("a Stop takes the proposal from the stream so far; a later done still replaces it", () => {
    const streamed = editDelta(editDelta(s, ["```ts\nlet a"]), [" = 2;", "\n"]);
    const stopped = editStopped(streamed);
    expect([stopped.phase, String(stopped.proposed)]).toEqual(["diff", "```ts\nlet a = 2;\n"]);
    expect(String(editDone(stopped, A("```ts\nlet a = 3;\n```")).proposed)).toBe("let a = 3;\n");
  });

  it("takes the proposal of a long answer from what it read while the pieces came, with its line count", () => {
    const lines = Array.from({ length: 3000 }, (_, i) => `  v${i}();`);
    const text = `Sure:\r\n\`\`\`ts\r\n${lines.join("\r\n")}\r\n\`\`\`\r\nDone.`;
    const pieces = text.match(/[^]{1,1000}/g)!;
    let streamed = s;
    for (let i = 0; i < pieces.length; i += 7) streamed = editDelta(streamed, pieces.slice(i, i + 7));
    const done = editDone(streamed, Answer.from(pieces));
    expect(String(done.proposed)).toBe(lines.join("\n") + "\n");
    expect(lineDiff(s.original, done.proposed)).toEqual({ rows: [], add: 3001, del: 3, tooBig: true });
  });

  // Regression: an empty answer showed a diff deleting the whole target and offered Apply.
  it.each([
    ["an empty answer", (x: EditSession) => editDone(x, A("")), NO_ANSWER_TEXT],
    ["an answer of white space", (x: EditSession) => editDone(x, Answer.from(["\n ", " \n"])), NO_ANSWER_TEXT],
    ["an empty code block", (x: EditSession) => editDone(x, A("Here:\n```ts\n```\n")), NO_CODE],
    ["a code block of white space", (x: EditSession) => editDone(x, A("```\n \n```")), NO_CODE],
    ["a Stop before any text", (x: EditSession) => editStopped(x), STOPPED_BEFORE_TEXT],
  ])("%s fails without a proposal", (_n, step, message) => {
    expect(plain(step(s))).toEqual({ ...plain(s), phase: "error", error: message });
  });

  // Regression: the diff of a CRLF answer showed every line changed and its last line break
  // deleted, while Apply wrote LF text with one line changed.
  it("takes a CRLF answer with the LF line ends Apply writes", () => {
    const done = editDone(s, A("```ts\r\nlet a = 2;\r\nlet b = 2;\r\n\r\n```\r\n"));
    expect(String(done.proposed)).toBe("let a = 2;\nlet b = 2;\n");
    const d = lineDiff(s.original, done.proposed);
    expect([d.add, d.del]).toEqual([1, 1]);
    expect(applyProposal(beginEdit("fix", none, tab)!.target, done.proposed, tab)).toEqual({ text: String(done.proposed), caret: 22 });
  });

  // Regression: the fenced block's content lacks the line break before its closing fence, so
  // Apply cut the document's last one (and a selection's, joining it to the next line).
  it.each([
    ["the document", none, tab, "const a = 1;\nconst b = 2;\n", "const a = 1;\nconst b = 2;\n"],
    ["a document without a final line break", none, { id: 3, text: "let a = 1;" }, "const a = 1;", "const a = 1;"],
    ["a selection of a whole line", { text: "let a = 1;\n", start: 0, end: 11 }, tab, "const a = 1;\n", "const a = 1;\nlet b = 2;\n"],
    ["a selection inside a line", { text: "a = 1", start: 4, end: 9 }, tab, "a = 7", "let a = 7;\nlet b = 2;\n"],
  ])("Apply on %s keeps its final line end as it was", (_n, selection, t, code, written) => {
    for (const block of [code, code.replace(/\n?$/, "\n")]) {
      const begun = beginEdit("fix", selection, t)!;
      const done = editDone(begun.session, A("```ts\n" + block + "```"));
      const applied = applyProposal(begun.target, done.proposed, t);
      expect("text" in applied && applied.text).toBe(written);
    }
  });

  it("a retry empties the stream, proposal and error", () => {
    const again = restartEdit({ ...s, phase: "error", stream: A("x"), proposed: A("y"), error: "cannot reach" });
    expect([again.phase, String(again.stream), String(again.proposed), again.error]).toEqual(["streaming", "", "", ""]);
  });
});

describe("applyProposal", () => {
  const sel = () => beginEdit("fix", { text: "1", start: 8, end: 9 }, tab)!.target;
  const whole = () => beginEdit("fix", none, tab)!.target;

  it.each([
    ["a selection", sel, "42", tab, "let a = 42;\nlet b = 2;\n", 10],
    ["a selection whose tab changed only behind it", sel, "42", { ...tab, text: tab.text + "let c;\n" }, "let a = 42;\nlet b = 2;\nlet c;\n", 10],
    // Regression: the range's old offsets were taken, which now hold other text (or a copy of it).
    ["a selection whose tab changed before it", sel, "42", { ...tab, text: "let z = 0;\n" + tab.text }, "let z = 0;\nlet a = 42;\nlet b = 2;\n", 21],
    ["the document, keeping no final line break", whole, "let a = 1;", tab, "let a = 1;", 10],
    ["an empty proposal, removing the target", sel, "", tab, "let a = ;\nlet b = 2;\n", 8],
    ["a proposal equal to the original", sel, "1", tab, tab.text, 9],
  ])("writes %s, the caret after the proposal", (_n, target, proposal, current, text, caret) => {
    expect(applyProposal(target(), A(proposal), current)).toEqual({ text, caret });
  });

  it.each([
    ["the target's text changed", { ...tab, text: tab.text.replace("1", "7") }, APPLY_TEXT_CHANGED],
    ["the tab is gone", undefined, APPLY_TAB_CLOSED],
    ["another tab", { id: 4, text: tab.text }, APPLY_TAB_CLOSED],
  ])("refuses when %s", (_n, current, refused) => {
    expect(applyProposal(sel(), A("42"), current)).toEqual({ refused });
    expect(applyProposal(whole(), A("42"), current)).toEqual({ refused });
  });

  it("refuses the whole document once anything in it changed", () => {
    expect(applyProposal(whole(), A("42"), { ...tab, text: tab.text + "\n" })).toEqual({ refused: APPLY_TEXT_CHANGED });
  });
});
