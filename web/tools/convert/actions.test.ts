import { describe, expect, it, vi } from "vitest";
import { CONVERT_STALE, convertActions, REPLACE_STALE, type ConvertHost } from "./actions";
import { browserConvert } from "./browser-convert";

/** A host whose state the test changes between the start of a conversion and its reply. */
function recordingHost(text: string, selStart = 0, selEnd = 0) {
  const log: string[] = [];
  let release: () => void = () => {};
  const gate = new Promise<void>((r) => (release = r));
  const host: ConvertHost & { gated: boolean } = {
    gated: false,
    tab: { id: 1, text, language: "Plain Text" },
    selection: { text: text.slice(selStart, selEnd), start: selStart, end: selEnd },
    commitEdit: (t, force, caret) => log.push(`commit ${JSON.stringify(t)} ${force} caret ${caret}`),
    showToast: (t) => log.push(`toast ${t}`),
    openUntitled: (t) => log.push(`new tab ${JSON.stringify(t)}`),
    convert: async (op, t) => {
      if (host.gated) await gate;
      return browserConvert(op, t);
    },
  };
  return { host, log, release, actions: convertActions(() => host) };
}

describe("running a conversion from a command", () => {
  it("replaces the selection as one forced step", async () => {
    const { actions, log } = recordingHost("a parseXML b", 2, 10);
    await actions.runConversion("case.snake");
    expect(log).toEqual(['commit "a parse_xml b" true caret 11', "toast Replaced"]);
  });

  it("shows a failure in the toast and leaves the document", async () => {
    const { actions, log } = recordingHost("x");
    await actions.runConversion("hash.sha256");
    expect(log).toEqual(["toast Convert failed — Error: available in the app"]);
  });

  it.each([
    ["typing before the range", (h: ConvertHost) => (h.tab = { ...h.tab, text: "x one Two" }), ['commit "x one TWO" true caret 9', "toast Replaced"]],
    ["typing inside the range", (h: ConvertHost) => (h.tab = { ...h.tab, text: "one Twxo" }), [`toast ${CONVERT_STALE}`]],
    ["another tab active", (h: ConvertHost) => (h.tab = { id: 2, text: "other", language: "Plain Text" }), [`toast ${CONVERT_STALE}`]],
    [
      "typing after the range and selecting elsewhere",
      (h: ConvertHost) => {
        h.tab = { ...h.tab, text: "one Two!" };
        h.selection = { text: "one", start: 0, end: 3 };
      },
      ['commit "one TWO!" true caret 7', "toast Replaced"],
    ],
  ])("the reply after %s goes only into the range it read, wherever it moved", async (_n, change, expected) => {
    const { host, actions, log, release } = recordingHost("one Two", 4, 7);
    host.gated = true;
    const done = actions.runConversion("case.upper");
    change(host);
    release();
    await done;
    expect(log).toEqual(expected);
  });
});

describe("the panel's result", () => {
  it("is refused once its range was edited, and goes into another tab's selection", async () => {
    const { host, actions, log } = recordingHost("one two", 4, 7);
    const result = await actions.runConvertOp("case.upper");
    host.tab = { ...host.tab, text: "one tw" };
    host.selection = { text: "", start: 6, end: 6 };
    actions.replaceWithResult(result);
    expect(log).toEqual([`toast ${REPLACE_STALE}`]);

    host.tab = { id: 2, text: "a b", language: "Plain Text" };
    host.selection = { text: "b", start: 2, end: 3 };
    actions.replaceWithResult(result);
    expect(log.slice(1)).toEqual(['commit "a TWO" true caret 5', "toast Replaced"]);
  });

  it("opens in a new tab with its toast", () => {
    const { actions, log } = recordingHost("");
    actions.openResultInNewTab("R");
    expect(log).toEqual(['new tab "R"', "toast Opened in new tab"]);
  });

  const refused = Object.assign(new Error("Write permission denied."), { name: "NotAllowedError" });
  it.each([
    ["the clipboard takes it", { writeText: async () => {} }, "toast Copied"],
    ["writing is refused", { writeText: () => Promise.reject(refused) }, "toast Copy failed — Write permission denied."],
    ["the page has no clipboard", undefined, "toast Copy failed — no clipboard access"],
  ])("says Copied only when %s", async (_n, clipboard, toast) => {
    vi.stubGlobal("navigator", { clipboard });
    try {
      const { actions, log } = recordingHost("");
      await actions.copyResult("R");
      expect(log).toEqual([toast]);
    } finally {
      vi.unstubAllGlobals();
    }
  });
});
