import { describe, expect, it } from "vitest";
import type { EditorTab } from "../editor/types";
import { plainPlan } from "../editor/types";
import { nextTabHeads, type TabHead } from "./tab-heads";

const tab = (id: number, patch: Partial<EditorTab> = {}): EditorTab => ({
  id, name: `t${id}.ts`, path: `/w/t${id}.ts`, text: "a", plan: plainPlan("a"),
  language: "TypeScript", eol: "LF", encoding: "UTF-8", dirty: false, ...patch,
});

describe("tab heads", () => {
  const tabs = [tab(1), tab(2), tab(3)];
  const heads = nextTabHeads([], tabs);

  it("hold what the frame shows and nothing of the text", () => {
    expect(heads[1]).toEqual({ id: 2, name: "t2.ts", path: "/w/t2.ts", language: "TypeScript", eol: "LF", encoding: "UTF-8", dirty: false });
  });

  it.each<[string, Partial<EditorTab>]>([
    ["text", { text: "ab" }],
    ["plan", { plan: plainPlan("ab\nc") }],
    ["findings", { diagnostics: [{ line: 0, start_col: 0, end_col: 1, severity: "error", message: "m" }], styleDiags: [] }],
  ])("stay the same list when only the %s changes", (_, patch) => {
    expect(nextTabHeads(heads, [tabs[0], tab(2, patch), tabs[2]])).toBe(heads);
  });

  it.each<[keyof TabHead, Partial<EditorTab>]>([
    ["name", { name: "other.ts" }],
    ["path", { path: undefined }],
    ["language", { language: "JSON" }],
    ["eol", { eol: "CRLF" }],
    ["encoding", { encoding: "UTF-16LE" }],
    ["dirty", { dirty: true }],
  ])("renew the list and only the entry whose %s changes", (field, patch) => {
    const next = nextTabHeads(heads, [tabs[0], tab(2, patch), tabs[2]]);
    expect(next).not.toBe(heads);
    expect(next[1][field]).toBe(patch[field]);
    expect(next[0]).toBe(heads[0]);
    expect(next[2]).toBe(heads[2]);
  });

  it.each([
    ["a tab closes", [tabs[0], tabs[2]], [1, 3]],
    ["a tab opens", [...tabs, tab(4)], [1, 2, 3, 4]],
    ["tabs move", [tabs[1], tabs[0], tabs[2]], [2, 1, 3]],
  ])("follow the tab list when %s", (_, list, ids) => {
    expect(nextTabHeads(heads, list).map((h) => h.id)).toEqual(ids);
  });
});
