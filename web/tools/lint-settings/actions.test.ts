import { describe, expect, it } from "vitest";
import { LINT_NEEDS_APP, LINT_NOT_READ, LINT_SAVED, loadLintSettings, storeLintSettings, type LintSettingsHost } from "./actions";

function host(over: Partial<LintSettingsHost> = {}) {
  const log: string[] = [];
  const h: LintSettingsHost = {
    inDesktopShell: () => true,
    lintConfig: async () => ({ disabled: ["W"] }),
    setLintConfig: async (cfg) => void log.push(`store ${JSON.stringify(cfg)}`),
    showToast: (t) => log.push(`toast ${t}`),
    scheduleAnalysis: (t, id) => log.push(`analyse ${id} ${t}`),
    activeTab: { id: 1, text: "x = 1" },
    clearStyleDiags: (langs) => log.push(`clear ${langs.join(", ")}`),
    ...over,
  };
  return { h, log };
}

const cfg = { lineLength: null, disabled: ["E1"], styleOffLangs: [] };

describe("opening the lint settings", () => {
  it("needs the desktop app", async () => {
    const { h, log } = host({ inDesktopShell: () => false, lintConfig: () => Promise.reject("must not be asked") });
    expect(await loadLintSettings(() => h)).toBeNull();
    expect(log).toEqual([`toast ${LINT_NEEDS_APP}`]);
  });

  it.each([
    ["the stored record", async () => ({ disabled: ["W"] }), { disabled: ["W"] }],
    ["defaults for a null reply", async () => null, {}],
  ])("opens with %s", async (_n, lintConfig, expected) => {
    const { h, log } = host({ lintConfig });
    expect(await loadLintSettings(() => h)).toEqual({ stored: expected, problem: null });
    expect(log).toEqual([]);
  });

  // Regression: a settings file that could not be read opened the panel with the defaults, and the
  // user learnt of it only when a later Save was refused.
  it.each([
    [
      "the backend's error for a file it cannot read",
      () => Promise.reject("/home/u/.zelvora/settings.json: trailing comma at line 1 column 28"),
      {},
      "/home/u/.zelvora/settings.json: trailing comma at line 1 column 28",
    ],
    [
      "the members of the wrong type, with what could be read",
      async () => ({ lineLength: "88", disabled: ["W"] }),
      { disabled: ["W"] },
      '~/.zelvora/settings.json: "lineLength" is not a whole number or null',
    ],
  ])("says %s in a toast and in the panel", async (_n, lintConfig, stored, problem) => {
    const { h, log } = host({ lintConfig });
    expect(await loadLintSettings(() => h)).toEqual({ stored, problem });
    expect(log).toEqual([`toast ${LINT_NOT_READ} — ${problem}`]);
  });
});

describe("saving the lint settings", () => {
  it("stores, says so and analyses the tab active when the store answers", async () => {
    const { h, log } = host();
    const saved = storeLintSettings(() => h, cfg);
    h.activeTab = { id: 2, text: "x = 2" };
    expect(await saved).toBe(true);
    expect(log).toEqual([`store ${JSON.stringify(cfg)}`, `toast ${LINT_SAVED}`, "analyse 2 x = 2"]);
  });

  // Regression: the findings of a language switched off stayed after the save.
  it("clears the style findings of the languages switched off before the analysis", async () => {
    const { h, log } = host();
    expect(await storeLintSettings(() => h, { ...cfg, styleOffLangs: ["Go", "TypeScript"] })).toBe(true);
    expect(log.slice(1)).toEqual([`toast ${LINT_SAVED}`, "clear Go, TypeScript", "analyse 1 x = 1"]);
  });

  it("shows the backend's text alone on failure and analyses nothing", async () => {
    const { h, log } = host({ setLintConfig: () => Promise.reject("no home directory") });
    expect(await storeLintSettings(() => h, cfg)).toBe(false);
    expect(log).toEqual(["toast no home directory"]);
  });
});
