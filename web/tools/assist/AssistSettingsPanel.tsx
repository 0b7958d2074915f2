/** The "AI Assist" settings panel: presets and the four fields of a working copy, saved as typed. */
import { useState } from "react";
import { OverlayPanel } from "../OverlayPanel";
import { applyPreset, assistPresets, DEFAULT_BASE_URL, type AssistConfig } from "./config";
import "./assist.css";

export const ASSIST_SETTINGS_SUB =
  "Local-first: defaults to a model on your machine via Ollama. Any OpenAI-compatible backend works. Your key is stored in this machine's credential store and sent only to the backend you configure.";

const TEXT_FIELDS: { caption: string; field: "base_url" | "model" | "api_key"; type: string; placeholder: string }[] = [
  { caption: "Base URL", field: "base_url", type: "text", placeholder: DEFAULT_BASE_URL },
  { caption: "Model", field: "model", type: "text", placeholder: "qwen2.5:14b" },
  { caption: "API key", field: "api_key", type: "password", placeholder: "(none for local)" },
];

export interface AssistSettingsPanelProps {
  /** The configuration in force when the panel opened; copied once. */
  config: AssistConfig;
  /** Why the key field cannot show the stored key. */
  keyProblem?: string;
  onSave(config: AssistConfig): void;
  onClose(): void;
}

export function AssistSettingsPanel({ config, keyProblem, onSave, onClose }: AssistSettingsPanelProps) {
  const [work, setWork] = useState<AssistConfig>(() => ({ ...config }));
  // The temperature as typed, so that clearing the field leaves it empty while it means 0.
  const [tempText, setTempText] = useState(() => String(config.temperature));
  const set = (patch: Partial<AssistConfig>) => setWork((cur) => ({ ...cur, ...patch }));

  return (
    <OverlayPanel title="AI Assist" sub={ASSIST_SETTINGS_SUB} className="assist-settings" onClose={onClose}>
      <div className="as-presets">
        {assistPresets.map((p) => (
          <button key={p.id} className="as-preset" onClick={() => setWork((cur) => applyPreset(cur, p, config))}>
            {p.name}
          </button>
        ))}
      </div>
      {TEXT_FIELDS.map((f) => (
        <label key={f.field} className="as-field">
          <span>{f.caption}</span>
          <input
            type={f.type}
            value={work[f.field]}
            placeholder={f.placeholder}
            spellCheck={false}
            autoComplete="off"
            onChange={(e) => set({ [f.field]: e.target.value })}
          />
        </label>
      ))}
      {keyProblem && <div className="as-problem">{keyProblem}</div>}
      <label className="as-field">
        <span>Temperature</span>
        <input
          type="number"
          min={0}
          max={1}
          step={0.1}
          value={tempText}
          onChange={(e) => {
            setTempText(e.target.value);
            set({ temperature: e.target.value === "" ? 0 : Number(e.target.value) });
          }}
        />
      </label>
      <div className="as-actions">
        <button className="btn" onClick={onClose}>
          Cancel
        </button>
        <button
          className="btn pri"
          onClick={() => {
            onSave(work);
            onClose();
          }}
        >
          Save
        </button>
      </div>
    </OverlayPanel>
  );
}
