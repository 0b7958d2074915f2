import { describe, expect, it } from "vitest";
import { editorFontSize, editorLineHeight, readSettings, storedForm, zoomAfter, type ViewSettings } from "./settings";

const DEFAULTS: ViewSettings = {
  theme: "cobalt",
  zoom: 1,
  wordWrap: false,
  formatOnSave: false,
  fixOnSave: true,
  styleLint: true,
  dockWidth: 220,
};

const from = (stored: Record<string, string>) => readSettings((k) => stored[k] ?? null);

describe("reading the stored settings", () => {
  it("nothing stored gives the defaults", () => {
    expect(from({})).toEqual(DEFAULTS);
  });

  it.each([
    [{ "zelvora-zoom": "1.25" }, { zoom: 1.25 }],
    [{ "zelvora-zoom": "0.7" }, { zoom: 0.7 }],
    [{ "zelvora-zoom": "1.8" }, { zoom: 1.8 }],
    [{ "zelvora-zoom": "2" }, {}],
    [{ "zelvora-zoom": "0.65" }, {}],
    [{ "zelvora-zoom": "big" }, {}],
    [{ "zelvora-zoom": "" }, {}],
    [{ "zelvora-zoom": "1.2px" }, {}],
    [{ "zelvora-zoom": "0x1" }, {}],
    [{ "zelvora-zoom": "NaN" }, {}],
    [{ "zelvora-dock-w": "140" }, { dockWidth: 140 }],
    [{ "zelvora-dock-w": "560" }, { dockWidth: 560 }],
    [{ "zelvora-dock-w": "300.5" }, { dockWidth: 300.5 }],
    [{ "zelvora-dock-w": "139" }, {}],
    [{ "zelvora-dock-w": "561" }, {}],
    [{ "zelvora-dock-w": "Infinity" }, {}],
    [{ "zelvora-theme": "" }, {}],
    [{ "zelvora-theme": "no-such-theme" }, { theme: "no-such-theme" }],
    [{ "zelvora-wrap": "1" }, { wordWrap: true }],
    [{ "zelvora-wrap": "true" }, {}],
    [{ "zelvora-format-on-save": "1" }, { formatOnSave: true }],
    [{ "zelvora-format-on-save": "yes" }, {}],
    [{ "zelvora-fix-on-save": "0" }, { fixOnSave: false }],
    [{ "zelvora-fix-on-save": "true" }, {}],
    [{ "zelvora-style-lint": "0" }, { styleLint: false }],
    [{ "zelvora-style-lint": "false" }, {}],
  ])("%o gives the defaults but %o", (stored, changed) => {
    expect(from(stored)).toEqual({ ...DEFAULTS, ...changed });
  });
});

describe("zoom", () => {
  it("steps by exact tenths and stays within 0.7 and 1.8", () => {
    const up: number[] = [];
    let z = 1;
    for (let i = 0; i < 9; i++) up.push((z = zoomAfter(z, 0.1)));
    expect(up.map(storedForm)).toEqual(["1.1", "1.2", "1.3", "1.4", "1.5", "1.6", "1.7", "1.8", "1.8"]);
    const down: number[] = [];
    for (let i = 0; i < 12; i++) down.push((z = zoomAfter(z, -0.1)));
    expect(down.map(storedForm)).toEqual(
      ["1.7", "1.6", "1.5", "1.4", "1.3", "1.2", "1.1", "1", "0.9", "0.8", "0.7", "0.7"],
    );
  });

  it("rounds a stored zoom between tenths half up", () => {
    expect([zoomAfter(1.25, 0.1), zoomAfter(1.25, -0.1)]).toEqual([1.4, 1.2]);
  });

  it("gives exact tenths where the sum in binary is not (0.7 + 0.1 is 0.7999999999999999)", () => {
    expect(zoomAfter(0.7, 0.1)).toBe(0.8);
  });

  it.each([
    [0.7, 9, 15],
    [0.8, 10, 17],
    [0.9, 12, 19],
    [1, 13, 21],
    [1.1, 14, 23],
    [1.2, 16, 25],
    [1.25, 16, 26],
    [1.3, 17, 27],
    [1.4, 18, 29],
    [1.5, 20, 32],
    [1.6, 21, 34],
    [1.7, 22, 36],
    [1.8, 23, 38],
  ])("zoom %d: font %i px, line %i px", (zoom, fs, lh) => {
    expect([editorFontSize(zoom), editorLineHeight(zoom)]).toEqual([fs, lh]);
  });
});
