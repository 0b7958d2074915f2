/** The assistant's provider settings: defaults, presets and the web-storage entry (never the key). */
import { readStored, writeStored } from "../../platform/storage";

export interface AssistConfig {
  base_url: string;
  model: string;
  api_key: string;
  temperature: number;
  [extra: string]: unknown;
}

export const DEFAULT_BASE_URL = "http://localhost:11434/v1";

export const defaultAssistConfig: Readonly<AssistConfig> = Object.freeze({
  base_url: DEFAULT_BASE_URL,
  model: "qwen2.5:14b",
  api_key: "",
  temperature: 0.2,
});

export interface AssistPreset {
  id: string;
  name: string;
  base_url: string;
  model: string;
}

export const assistPresets: readonly AssistPreset[] = [
  { id: "ollama", name: "Local (Ollama)", base_url: DEFAULT_BASE_URL, model: "qwen2.5:14b" },
  { id: "deepseek", name: "DeepSeek", base_url: "https://api.deepseek.com", model: "deepseek-coder" },
  { id: "openai", name: "OpenAI", base_url: "https://api.openai.com/v1", model: "gpt-4o-mini" },
];

export const ASSIST_STORAGE_KEY = "zelvora-assist";

/** Scheme, host and port: whose server a base URL names. */
function originOf(url: string): string {
  try {
    return new URL(url.trim()).origin;
  } catch {
    return url.trim();
  }
}

/**
 * A preset sets the address and the model and keeps the temperature. A key belongs to its
 * provider: it stays only while the address stays on the same server, and comes back with the
 * address the panel opened with (`opened`), so that no key is sent to another provider's host.
 */
export function applyPreset(config: AssistConfig, preset: AssistPreset, opened: AssistConfig = config): AssistConfig {
  const to = originOf(preset.base_url);
  const api_key = to === originOf(config.base_url) ? config.api_key : to === originOf(opened.base_url) ? opened.api_key : "";
  return { ...config, base_url: preset.base_url, model: preset.model, api_key };
}

export interface LoadedAssistConfig {
  config: AssistConfig;
  /** The key an old entry still holds in clear text, to be moved to the credential store. */
  legacyKey: string;
}

function isRecord(v: unknown): v is Record<string, unknown> {
  return typeof v === "object" && v !== null && !Array.isArray(v);
}

/** The stored fields over the defaults; a known field of the wrong type keeps its default. */
export function parseAssistEntry(raw: string | null): LoadedAssistConfig {
  const config: AssistConfig = { ...defaultAssistConfig };
  let legacyKey = "";
  if (!raw) return { config, legacyKey };
  let stored: unknown;
  try {
    stored = JSON.parse(raw);
  } catch {
    return { config, legacyKey };
  }
  if (!isRecord(stored)) return { config, legacyKey };
  for (const [k, v] of Object.entries(stored)) {
    if (k === "api_key") {
      if (typeof v === "string") legacyKey = v;
    } else if (k === "base_url" || k === "model") {
      if (typeof v === "string") config[k] = v;
    } else if (k === "temperature") {
      if (typeof v === "number" && Number.isFinite(v)) config.temperature = v;
    } else {
      config[k] = v;
    }
  }
  config.api_key = legacyKey;
  return { config, legacyKey };
}

/** The entry's text: every field but the key, base_url, model and temperature first. */
export function assistEntryText(config: AssistConfig): string {
  const { base_url, model, api_key: _key, temperature, ...extra } = config;
  return JSON.stringify({ base_url, model, temperature, ...extra });
}

export function loadAssistConfig(): LoadedAssistConfig {
  return parseAssistEntry(readStored(ASSIST_STORAGE_KEY));
}

/** Writes the entry without the key (a failed write is ignored); the key goes to the credential store. */
export function saveAssistEntry(config: AssistConfig): void {
  writeStored(ASSIST_STORAGE_KEY, assistEntryText(config));
}
