import { useState } from "react";
import { OverlayPanel } from "../OverlayPanel";
import {
  fieldsFromStored,
  lintConfigFromFields,
  lintRuleGroups,
  styleLintLanguages,
  toggleEntry,
  type LintConfig,
  type LintFields,
  type StoredLint,
} from "./lint-config";
// The field and action-row rules are the assistant settings panel's, shared with this one.
import "../assist/assist.css";
import "./lint-settings.css";

export interface LintSettingsPanelProps {
  /** The stored settings the panel opened with; read once. */
  config: StoredLint;
  /** What of the settings file could not be read. */
  problem?: string;
  styleLint: boolean;
  onToggleStyleLint: () => void;
  /** Stores the record; the owner closes the panel once the store succeeded. */
  onSave: (cfg: LintConfig) => void;
  onClose: () => void;
}

export const LINT_SETTINGS_SUB =
  "Shared by both shells via ~/.zelvora/settings.json. Rule codes lead every squiggle's message, so anything here can also be silenced by code below.";

export function LintSettingsPanel({ config, problem, styleLint, onToggleStyleLint, onSave, onClose }: LintSettingsPanelProps) {
  const [f, setFields] = useState<LintFields>(() => fieldsFromStored(config));
  const set = (patch: Partial<LintFields>) => setFields((cur) => ({ ...cur, ...patch }));
  const flip = (list: "groupsOff" | "langsOff", entry: string) =>
    setFields((cur) => ({ ...cur, [list]: toggleEntry(cur[list], entry) }));

  return (
    <OverlayPanel
      title="Lint Settings"
      sub={LINT_SETTINGS_SUB}
      className="assist-settings lint-settings"
      onClose={onClose}
    >
      {problem && <div className="ls-problem">{problem}</div>}
      <div className="ls-section">Python style rules</div>
      {lintRuleGroups.map((g) => (
        <label key={g.code} className="ls-check" title={g.description}>
          <input
            type="checkbox"
            checked={!f.groupsOff.includes(g.code)}
            onChange={() => flip("groupsOff", g.code)}
          />
          <span className="ls-code">{g.code}</span>
          {g.title}
        </label>
      ))}
      <label className="ls-check">
        <input
          type="checkbox"
          checked={f.longLines}
          onChange={() => setFields((cur) => ({ ...cur, longLines: !cur.longLines }))}
        />
        <span className="ls-code">E501</span>
        Long lines, over
        <input
          className="ls-num"
          type="number"
          min={40}
          max={500}
          value={f.lineLimit}
          disabled={!f.longLines}
          onChange={(e) => set({ lineLimit: e.target.value })}
        />
        characters
      </label>
      <label className="as-field">
        <span>Ignored rules</span>
        <input
          placeholder="e.g. E711, SC2086 — codes or prefixes, comma-separated"
          spellCheck={false}
          value={f.ignoredText}
          onChange={(e) => set({ ignoredText: e.target.value })}
        />
      </label>
      <div className="ls-section">
        Style warnings (formatter drift)
        <button className="btn ls-master" onClick={onToggleStyleLint}>
          {styleLint ? "On" : "Off"}
        </button>
      </div>
      <div className="ls-langs">
        {styleLintLanguages.map((lang) => (
          <label key={lang} className="ls-check">
            <input
              type="checkbox"
              checked={!f.langsOff.includes(lang)}
              disabled={!styleLint}
              onChange={() => flip("langsOff", lang)}
            />
            {lang}
          </label>
        ))}
      </div>
      <div className="as-actions">
        <button className="btn" onClick={onClose}>
          Cancel
        </button>
        <button className="btn pri" onClick={() => onSave(lintConfigFromFields(f))}>
          Save
        </button>
      </div>
    </OverlayPanel>
  );
}
