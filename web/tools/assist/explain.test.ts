import { describe, expect, it } from "vitest";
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
    expect(beginExplain(selection, text)).toEqual({ code, popup: { open: true, title, status: "streaming", text: "" } });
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

  it("grows with pieces, keeps them on Stop and takes a later whole answer", () => {
    const s = explainStopped(explainDelta(explainDelta(open, "Part "), "one"));
    expect([s.status, s.text]).toEqual(["done", "Part one"]);
    expect(explainDelta(s, " more").text).toBe("Part one more");
    expect(explainDone(s, "Whole answer").text).toBe("Whole answer");
  });

  // Regression: an empty answer left "Thinking…" under the done dot.
  it.each([
    ["an empty answer", (p: ExplainPopupState) => explainDone(p, ""), NO_ANSWER_TEXT],
    ["an answer of white space", (p: ExplainPopupState) => explainDone(explainDelta(p, " "), " \n\t"), NO_ANSWER_TEXT],
    ["a Stop before any text", (p: ExplainPopupState) => explainStopped(explainDelta(p, "\n")), STOPPED_BEFORE_TEXT],
  ])("%s ends as an error, with Retry", (_n, step, message) => {
    expect(step(open)).toEqual({ ...open, status: "error", text: message });
  });

  it("an error replaces the text with the message", () => {
    expect(explainError(explainDelta(open, "x"), "cannot reach the model backend: refused")).toEqual({
      ...open,
      status: "error",
      text: "cannot reach the model backend: refused",
    });
  });

  it("changes nothing while closed; closing keeps the rest", () => {
    const closed = explainClosed(explainDelta(open, "kept"));
    expect(closed).toEqual({ ...open, open: false, text: "kept" });
    for (const s of [explainDelta(closed, "x"), explainDone(closed, "y"), explainError(closed, "z"), explainStopped(closed)]) {
      expect(s).toBe(closed);
    }
    expect(explainDelta(closedExplainPopup, "x")).toBe(closedExplainPopup);
  });
});
