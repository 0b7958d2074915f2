import { readFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import {
  fieldsFromStored,
  lintConfigFromFields,
  lintValueProblem,
  SETTINGS_FILE,
  storedLintFrom,
  toggleEntry,
  type LintFields,
} from "./lint-config";

const reopen = (reply: unknown) => fieldsFromStored(storedLintFrom(reply));
const saved = (reply: unknown, edit: (f: LintFields) => Partial<LintFields> = () => ({})) => {
  const f = reopen(reply);
  return lintConfigFromFields({ ...f, ...edit(f) });
};

describe("lint settings fields from the stored record", () => {
  it("nothing stored: every group and language on, long lines off at 88, and Save stores the empty record", () => {
    expect(reopen({})).toEqual({ groupsOff: [], ignoredText: "", longLines: false, lineLimit: "88", langsOff: [] });
    expect(JSON.stringify(saved({}))).toBe('{"lineLength":null,"disabled":[],"styleOffLangs":[]}');
  });

  it("splits disabled into group codes and the rest, each in stored order, and stores them back so", () => {
    const reply = { disabled: ["E7", "SC2086", "W", "noDebugger"] };
    expect(reopen(reply)).toMatchObject({ groupsOff: ["E7", "W"], ignoredText: "SC2086, noDebugger" });
    expect(saved(reply).disabled).toEqual(["E7", "W", "SC2086", "noDebugger"]);
  });

  it.each([
    ["pieces trimmed, empty ones dropped", "E711, ,SC2086,", ["W", "E711", "SC2086"]],
    ["duplicates kept in typed order", "b,a , b", ["W", "b", "a", "b"]],
    ["a group code typed lands after the groups", "E1", ["W", "E1"]],
  ])("ignored rules: %s", (_n, text, disabled) => {
    expect(saved({ disabled: ["W"] }, () => ({ ignoredText: text })).disabled).toEqual(disabled);
  });

  it("a group code typed into the field shows as that group at the next opening", () => {
    const first = saved({}, () => ({ ignoredText: "E1, X9" }));
    expect(reopen(JSON.parse(JSON.stringify(first)))).toMatchObject({ groupsOff: ["E1"], ignoredText: "X9" });
  });

  it.each([
    ["120.5", 121],
    ["120.4", 120],
    ["20", 40],
    ["9999", 500],
    ["", 40],
    ["1e3", 500],
  ])("limit %j stores %s", (limit, stored) => {
    expect(saved({}, () => ({ longLines: true, lineLimit: limit })).lineLength).toBe(stored);
  });

  it("long lines off stores null whatever the field holds", () => {
    expect(saved({ lineLength: 120 }, () => ({ longLines: false, lineLimit: "9999" })).lineLength).toBeNull();
  });

  it("keeps a language that is not among the eleven, in its place", () => {
    const reply = { styleOffLangs: ["Go", "Python", "CSS"] };
    expect(saved(reply).styleOffLangs).toEqual(["Go", "Python", "CSS"]);
    expect(saved(reply, (f) => ({ langsOff: toggleEntry(f.langsOff, "Go") })).styleOffLangs).toEqual(["Python", "CSS"]);
  });
});

describe("the lint_config reply checked", () => {
  it.each([
    ["null", null, {}],
    ["a number", 5, {}],
    ["an array", [1], {}],
    ["lineLength as text", { lineLength: "88" }, {}],
    ["lineLength with a fraction", { lineLength: 88.5 }, {}],
    ["negative lineLength", { lineLength: -5 }, {}],
    ["lineLength null", { lineLength: null }, { lineLength: null }],
    ["lineLength below the clamp, shown as stored", { lineLength: 30 }, { lineLength: 30 }],
    ["disabled as one string", { disabled: "E501" }, {}],
    ["non-strings in the lists dropped", { disabled: ["E501", 5, "W"], styleOffLangs: [null, "Go"] }, { disabled: ["E501", "W"], styleOffLangs: ["Go"] }],
  ])("%s", (_n, reply, stored) => {
    expect(storedLintFrom(reply)).toEqual(stored);
  });

  // The backend's settings test reads the same table: the panel shows on exactly the values for
  // which the backend applies a long-line rule, and Save keeps the limit it applies.
  const table = JSON.parse(readFileSync(join(import.meta.dirname, "../../../zel-diag/tests/fixtures/line_length_cases.json"), "utf8"));
  it.each(table.cases as [string, number | null][])("a hand-edited value %s reads as the backend reads it: %j", (lint, limit) => {
    const reply = JSON.parse(lint);
    expect(reopen(reply).longLines).toBe(limit !== null);
    expect(saved(reply).lineLength).toBe(limit);
  });

  it("a stored limit below 40 opens with long lines on and saves 40", () => {
    expect(reopen({ lineLength: 30 })).toMatchObject({ longLines: true, lineLimit: "30" });
    expect(saved({ lineLength: 30 }).lineLength).toBe(40);
  });
});

describe("what of a hand-edited value is left out, said", () => {
  it.each([
    ["nothing stored", null, null],
    ["the page's own record", { lineLength: 88, disabled: ["E1"], styleOffLangs: ["Go"] }, null],
    ["lineLength below the clamp", { lineLength: 30 }, null],
    ["lineLength null", { lineLength: null }, null],
    ["no members", {}, null],
    ["a number", 5, '"lint" is not an object'],
    ["an array", [1], '"lint" is not an object'],
    ["lineLength as text", { lineLength: "88" }, '"lineLength" is not a whole number or null'],
    ["lineLength with a fraction", { lineLength: 88.5 }, '"lineLength" is not a whole number or null'],
    ["negative lineLength", { lineLength: -5 }, '"lineLength" is not a whole number or null'],
    ["disabled as one string", { disabled: "E501" }, '"disabled" is not a list of strings'],
    [
      "two members",
      { disabled: ["E501", 5], styleOffLangs: [null, "Go"] },
      '"disabled" is not a list of strings; "styleOffLangs" is not a list of strings',
    ],
  ])("%s", (_n, reply, problem) => {
    expect(lintValueProblem(reply)).toBe(problem === null ? null : `${SETTINGS_FILE}: ${problem}`);
  });

  // A limit the backend applies is never said to be left out.
  const table = JSON.parse(readFileSync(join(import.meta.dirname, "../../../zel-diag/tests/fixtures/line_length_cases.json"), "utf8"));
  it.each((table.cases as [string, number | null][]).filter(([, limit]) => limit !== null))("%s is used as it is", (lint) => {
    expect(lintValueProblem(JSON.parse(lint))).toBeNull();
  });
});

describe("switching an entry", () => {
  it.each([
    [["E1", "W", "E1"], "E1", ["W"]],
    [["W"], "E3", ["W", "E3"]],
  ])("%j with %s", (list, entry, expected) => {
    expect(toggleEntry(list, entry)).toEqual(expected);
  });
});
