import { describe, expect, it } from "vitest";
import { applyPreset, assistEntryText, assistPresets, defaultAssistConfig, parseAssistEntry } from "./config";

describe("parseAssistEntry", () => {
  it.each([
    ["missing", null, {}],
    ["empty", "", {}],
    ["not JSON", "{base_url:", {}],
    ["a JSON array", '["http://x", "m"]', {}],
    ["a JSON number", "5", {}],
    ["only a model", '{"model":"llama3"}', { model: "llama3" }],
    ["a temperature held as text", '{"temperature":"0.5","model":"m"}', { model: "m" }],
    ["a model that is not a string", '{"model":7,"base_url":"http://h/v1"}', { base_url: "http://h/v1" }],
    ["a null base URL", '{"base_url":null}', {}],
    ["an infinite temperature", '{"temperature":1e999}', {}],
    ["a temperature outside 0-1, kept as stored", '{"temperature":1.7}', { temperature: 1.7 }],
    ["an empty model, kept as stored", '{"model":""}', { model: "" }],
  ])("%s", (_name, raw, over) => {
    expect(parseAssistEntry(raw)).toEqual({ config: { ...defaultAssistConfig, ...over }, legacyKey: "" });
  });

  it("keeps extra fields and takes an old entry's key as the key until the store answers", () => {
    const { config, legacyKey } = parseAssistEntry('{"preset":"openai","api_key":"sk-old","temperature":0}');
    expect(config).toEqual({ ...defaultAssistConfig, preset: "openai", api_key: "sk-old", temperature: 0 });
    expect(legacyKey).toBe("sk-old");
    expect(parseAssistEntry('{"api_key":42}').legacyKey).toBe("");
  });
});

describe("the stored entry", () => {
  it("holds base_url, model and temperature in order, the extras, and never the key", () => {
    const text = assistEntryText({ ...defaultAssistConfig, preset: "x", api_key: "sk-secret", model: "m" });
    expect(text).toBe(`{"base_url":"${defaultAssistConfig.base_url}","model":"m","temperature":0.2,"preset":"x"}`);
  });

  it("reads back what was written, without the key", () => {
    const text = assistEntryText({ base_url: "https://h/v1/", model: "m", api_key: "sk-secret", temperature: 0 });
    expect(parseAssistEntry(text)).toEqual({
      config: { base_url: "https://h/v1/", model: "m", api_key: "", temperature: 0 },
      legacyKey: "",
    });
  });
});

describe("presets", () => {
  const [local, deepseek, openai] = assistPresets;
  const on = (p: typeof local, api_key: string) => ({ ...defaultAssistConfig, base_url: p.base_url, model: p.model, api_key, temperature: 0.7 });

  it("are the three providers in button order, the first the default address", () => {
    expect(assistPresets.map((p) => p.name)).toEqual(["Local (Ollama)", "DeepSeek", "OpenAI"]);
    expect(local.base_url).toBe(defaultAssistConfig.base_url);
  });

  // Regression: a preset kept the key, so the next request sent one provider's key to another's host.
  it.each([
    ["the same provider again keeps the key", on(openai, "sk-1"), openai, "sk-1"],
    ["the same server under another path keeps the key", { ...on(openai, "sk-1"), base_url: "https://api.openai.com" }, openai, "sk-1"],
    ["another provider drops the key", on(openai, "sk-1"), deepseek, ""],
    ["the local server drops the key", on(openai, "sk-1"), local, ""],
    ["a provider from an address that is no URL drops the key", { ...on(openai, "sk-1"), base_url: "api.openai.com" }, openai, ""],
  ])("%s; address and model are the preset's, the temperature stays", (_n, working, preset, key) => {
    expect(applyPreset(working, preset)).toEqual({ ...working, base_url: preset.base_url, model: preset.model, api_key: key });
  });

  it("gives the key back with the address the panel opened with", () => {
    const opened = on(openai, "sk-1");
    const away = applyPreset(opened, deepseek, opened);
    expect(away.api_key).toBe("");
    expect(applyPreset({ ...away, api_key: "sk-deep" }, openai, opened).api_key).toBe("sk-1");
    expect(applyPreset(away, local, opened).api_key).toBe("");
  });
});
