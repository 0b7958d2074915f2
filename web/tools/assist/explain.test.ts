import { describe, expect, it } from "vitest";
import { Answer } from "./answer";
import {
  beginExplain,
  closedExplainPopup,
  explainClosed,
  explainDelta,
  explainDone,
  explainError,
  explainStopped,
  NO_ANSWER_TEXT,
  STOPPED_BEFORE_TEXT,
  type ExplainPopupState,
} from "./explain";

describe("beginExplain", () => {
  it.each([
    ["a selection", { text: "abc", start: 1, end: 4 }, "xabcx", "abc", "Explain selection"],
    ["the document without one", { text: "", start: 0, end: 0 }, "xabcx", "xabcx", "Explain document"],
  ])("explains %s", (_n, selection, text, code, title) => {
    const begun = beginExplain(selection, text)!;
    expect([begun.code, { ...begun.popup, text: String(begun.popup.text) }]).toEqual([code, { open: true, title, status: "streaming", text: "" }]);
  });

  it.each([
    [{ text: "   ", start: 0, end: 3 }, "code"],
    [{ text: "", start: 0, end: 0 }, "\n \t"],
  ])("has nothing to explain in %j of %j", (selection, text) => {
    expect(beginExplain(selection, text)).toBeNull();
  });
});

describe("popup events", () => {
  const open = beginExplain({ text: "", start: 0, end: 0 }, "x")!.popup;
  const A = (t: string) => Answer.of(t);
  const plain = (s: ExplainPopupState) => ({ ...s, text: String(s.text) });

  it("grows with pieces, keeps them on Stop and takes a later whole answer", () => {
    const s = explainStopped(explainDelta(explainDelta(open, ["Part "]), ["o", "ne"]));
    expect([s.status, String(s.text)]).toEqual(["done", "Part one"]);
    expect(String(explainDelta(s, [" more"]).text)).toBe("Part one more");
    expect(String(explainDone(s, A("Whole answer")).text)).toBe("Whole answer");
  });

  it("keeps the pieces it has when the whole answer is the same text, however it is cut", () => {
    const s = explainDelta(open, ["Part ", "one"]);
    expect(explainDone(s, Answer.from(["Part ", "one"])).text).toBe(s.text);
    expect(explainDone(s, A("Part one")).text).toBe(s.text);
    expect(String(explainDone(s, A("Part two")).text)).toBe("Part two");
  });

  // Regression: an empty answer left "Thinking…" under the done dot.
  it.each([
    ["an empty answer", (p: ExplainPopupState) => explainDone(p, A("")), NO_ANSWER_TEXT],
    ["an answer of white space", (p: ExplainPopupState) => explainDone(explainDelta(p, [" "]), Answer.from([" \n", "\t"])), NO_ANSWER_TEXT],
    ["a Stop before any text", (p: ExplainPopupState) => explainStopped(explainDelta(p, ["\n", " "])), STOPPED_BEFORE_TEXT],
  ])("%s ends as an error, with Retry", (_n, step, message) => {
    expect(plain(step(open))).toEqual({ ...plain(open), status: "error", text: message });
  });

  it("an error replaces the text with the message", () => {
    expect(plain(explainError(explainDelta(open, ["x"]), "cannot reach the model backend: refused"))).toEqual({
      ...plain(open),
      status: "error",
      text: "cannot reach the model backend: refused",
    });
  });

  it("changes nothing while closed; closing keeps the rest", () => {
    const closed = explainClosed(explainDelta(open, ["kept"]));
    expect(plain(closed)).toEqual({ ...plain(open), open: false, text: "kept" });
    for (const s of [explainDelta(closed, ["x"]), explainDone(closed, A("y")), explainError(closed, "z"), explainStopped(closed)]) {
      expect(s).toBe(closed);
    }
    expect(explainDelta(closedExplainPopup, ["x"])).toBe(closedExplainPopup);
    expect(String(closedExplainPopup.text)).toBe("");
  });
});
