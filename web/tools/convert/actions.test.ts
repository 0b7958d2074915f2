import { describe, expect, it, vi } from "vitest";
import { CONVERT_CLOSED, CONVERT_STALE, convertActions, REPLACE_CLOSED, REPLACE_STALE, type ConvertHost } from "./actions";
import { browserConvert } from "./browser-convert";

type Tab = { id: number; text: string; language: string; name: string };

/**
 * A host whose state the test changes between the start of a conversion and its reply: `tabs` are
 * the open tabs, `tab` the active one.
 */
function recordingHost(text: string, selStart = 0, selEnd = 0) {
  const log: string[] = [];
  let release: () => void = () => {};
  const gate = new Promise<void>((r) => (release = r));
  const first: Tab = { id: 1, text, language: "Plain Text", name: "a.txt" };
  const host: ConvertHost & { gated: boolean; tabs: Tab[]; tab: Tab } = {
    gated: false,
    tabs: [first],
    tab: first,
    selection: { text: text.slice(selStart, selEnd), start: selStart, end: selEnd },
    findTab: (id) => host.tabs.find((t) => t.id === id),
    commitEditTo: (id, before, t, caret) => log.push(`commit tab ${id} ${JSON.stringify(before)} -> ${JSON.stringify(t)} caret ${caret}`),
    showToast: (t) => log.push(`toast ${t}`),
    openUntitled: (t) => log.push(`new tab ${JSON.stringify(t)}`),
    convert: async (op, t) => {
      if (host.gated) await gate;
      return browserConvert(op, t);
    },
  };
  return { host, log, release, actions: convertActions(() => host) };
}

/** Edits the text of tab 1 (active or not). */
function edit(h: { tabs: Tab[]; tab: Tab }, text: string) {
  const t = { ...h.tabs[0], text };
  h.tabs = [t, ...h.tabs.slice(1)];
  if (h.tab.id === t.id) h.tab = t;
}

/** Opens a second tab and makes it active. */
function switchTab(h: { tabs: Tab[]; tab: Tab; selection: ConvertHost["selection"] }, text = "other") {
  h.tab = { id: 2, text, language: "Plain Text", name: "b.txt" };
  h.tabs = [...h.tabs, h.tab];
  h.selection = { text: "", start: 0, end: 0 };
}

describe("running a conversion from a command", () => {
  it("replaces the selection as one forced step", async () => {
    const { actions, log } = recordingHost("a parseXML b", 2, 10);
    await actions.runConversion("case.snake");
    expect(log).toEqual(['commit tab 1 "a parseXML b" -> "a parse_xml b" caret 11', "toast Replaced"]);
  });

  it("shows a failure in the toast and leaves the document", async () => {
    const { actions, log } = recordingHost("x");
    await actions.runConversion("hash.sha256");
    expect(log).toEqual(["toast Convert failed — Error: available in the app"]);
  });

  type Host = ReturnType<typeof recordingHost>["host"];
  it.each([
    ["typing before the range", (h: Host) => edit(h, "x one Two"), ['commit tab 1 "x one Two" -> "x one TWO" caret 9', "toast Replaced"]],
    ["typing inside the range", (h: Host) => edit(h, "one Twxo"), [`toast ${CONVERT_STALE}`]],
    // Regression: refused as a change of the document, though only the active tab changed.
    ["another tab active", (h: Host) => switchTab(h), ['commit tab 1 "one Two" -> "one TWO" caret 7', "toast Replaced in a.txt"]],
    [
      "another tab active and its own tab closed",
      (h: Host) => {
        switchTab(h);
        h.tabs = h.tabs.slice(1);
      },
      [`toast ${CONVERT_CLOSED}`],
    ],
    [
      "typing after the range and selecting elsewhere",
      (h: Host) => {
        edit(h, "one Two!");
        h.selection = { text: "one", start: 0, end: 3 };
      },
      ['commit tab 1 "one Two!" -> "one TWO!" caret 7', "toast Replaced"],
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
  it("is refused once its range was edited", async () => {
    const { host, actions, log } = recordingHost("one two", 4, 7);
    const result = await actions.runConvertOp("case.upper");
    edit(host, "one tw");
    host.selection = { text: "", start: 6, end: 6 };
    actions.replaceWithResult(result);
    expect(log).toEqual([`toast ${REPLACE_STALE}`]);
  });

  // Regression: Replace after a tab switch put the result in place of the whole of the active tab.
  it.each([
    ["without a selection there", ""],
    ["with a selection there", "ot"],
  ])("goes into the tab it was made from, not the active one %s", async (_n, selected) => {
    const { host, actions, log } = recordingHost("one two");
    const result = await actions.runConvertOp("case.upper");
    switchTab(host);
    host.selection = { text: selected, start: 1, end: 1 + selected.length };
    actions.replaceWithResult(result);
    expect(log).toEqual(['commit tab 1 "one two" -> "ONE TWO" caret 7', "toast Replaced in a.txt"]);
    edit(host, "ONE TWO!");
    actions.replaceWithResult(result);
    expect(log.slice(2)).toEqual([`toast ${REPLACE_STALE}`]);
  });

  it("is refused once the tab it was made from is closed", async () => {
    const { host, actions, log } = recordingHost("one two");
    const result = await actions.runConvertOp("case.upper");
    switchTab(host);
    host.tabs = host.tabs.slice(1);
    actions.replaceWithResult(result);
    expect(log).toEqual([`toast ${REPLACE_CLOSED}`]);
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
