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
  it("set the address and model in button order, keeping key and temperature", () => {
    expect(assistPresets.map((p) => p.name)).toEqual(["Local (Ollama)", "DeepSeek", "OpenAI"]);
    const working = { ...defaultAssistConfig, api_key: "sk-1", temperature: 0.7 };
    for (const p of assistPresets) {
      expect(applyPreset(working, p)).toEqual({ base_url: p.base_url, model: p.model, api_key: "sk-1", temperature: 0.7 });
    }
    expect(assistPresets[0].base_url).toBe(defaultAssistConfig.base_url);
  });
});
