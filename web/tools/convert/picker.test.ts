import { describe, expect, it } from "vitest";
import { convertGroups } from "./ops";
import { closedPicker, filterOptions, pickerStep, type PickerEvent, type PickerState } from "./picker";

const encode = convertGroups[0].items;

describe("filtering a group", () => {
  it.each([
    ["", 7],
    ["DECODE", 4],
    ["url", 2],
    ["zzz", 0],
  ])("%j keeps %i entries in group order", (filter, n) => {
    const got = filterOptions(encode, filter);
    expect(got).toHaveLength(n);
    expect(got).toEqual(encode.filter((o) => got.includes(o)));
  });
});

describe("drop-down steps", () => {
  const run = (events: PickerEvent[], from: PickerState = closedPicker) => events.reduce(pickerStep, from);
  it.each([
    ["focus opens at 0", [{ type: "focus" }], { filter: "", open: true, hi: 0 }],
    ["down stops at the last entry", [{ type: "down", count: 2 }, { type: "down", count: 2 }, { type: "down", count: 2 }], { filter: "", open: true, hi: 1 }],
    ["down with nothing filtered stays at 0", [{ type: "down", count: 0 }], { filter: "", open: true, hi: 0 }],
    ["up stops at 0 and leaves the list closed", [{ type: "up" }], { filter: "", open: false, hi: 0 }],
    ["typing opens and goes back to 0", [{ type: "down", count: 5 }, { type: "close" }, { type: "input", text: "b" }], { filter: "b", open: true, hi: 0 }],
    ["a pick empties the filter, closes, keeps the highlight", [{ type: "input", text: "x" }, { type: "hover", index: 3 }, { type: "picked" }], { filter: "", open: false, hi: 3 }],
  ] as [string, PickerEvent[], PickerState][])("%s", (_n, events, expected) => {
    expect(run(events)).toEqual(expected);
  });
});
