// The seven view settings: their storage keys, defaults, accepted values and derived sizes.
import { DOCK_MAX_W, DOCK_MIN_W } from "./dock/resize";

export interface ViewSettings {
  theme: string;
  zoom: number;
  wordWrap: boolean;
  formatOnSave: boolean;
  fixOnSave: boolean;
  styleLint: boolean;
  dockWidth: number;
}

export type Switch = "wordWrap" | "formatOnSave" | "fixOnSave" | "styleLint";

export const SETTING_KEYS: Record<keyof ViewSettings, string> = {
  theme: "zelvora-theme",
  zoom: "zelvora-zoom",
  wordWrap: "zelvora-wrap",
  formatOnSave: "zelvora-format-on-save",
  fixOnSave: "zelvora-fix-on-save",
  styleLint: "zelvora-style-lint",
  dockWidth: "zelvora-dock-w",
};

export const DEFAULT_THEME = "cobalt";
export const ZOOM_MIN = 0.7;
export const ZOOM_MAX = 1.8;
export const DOCK_DEFAULT = 220;

// Switches that are on unless stored "0"; the others are off unless stored "1".
const ON_BY_DEFAULT: Record<Switch, boolean> = { wordWrap: false, formatOnSave: false, fixOnSave: true, styleLint: true };

export const clamp = (v: number, lo: number, hi: number) => Math.min(hi, Math.max(lo, v));

/** Nearest integer, halves up, after removing binary noise (1.15 × 10 is 11.499999999999998). */
export function roundHalfUp(v: number): number {
  return Math.round(Number(v.toPrecision(12)));
}

const DECIMAL = /^[+-]?(\d+(\.\d*)?|\.\d+)([eE][+-]?\d+)?$/;

function storedNumber(text: string | null, lo: number, hi: number, fallback: number): number {
  if (text === null || !DECIMAL.test(text)) return fallback;
  const n = Number(text);
  return Number.isFinite(n) && n >= lo && n <= hi ? n : fallback;
}

/** The settings as stored, each unreadable or out-of-range value replaced by its default. */
export function readSettings(read: (key: string) => string | null): ViewSettings {
  const sw = (name: Switch) => {
    const v = read(SETTING_KEYS[name]);
    return ON_BY_DEFAULT[name] ? v !== "0" : v === "1";
  };
  return {
    theme: read(SETTING_KEYS.theme) || DEFAULT_THEME,
    zoom: storedNumber(read(SETTING_KEYS.zoom), ZOOM_MIN, ZOOM_MAX, 1),
    wordWrap: sw("wordWrap"),
    formatOnSave: sw("formatOnSave"),
    fixOnSave: sw("fixOnSave"),
    styleLint: sw("styleLint"),
    dockWidth: storedNumber(read(SETTING_KEYS.dockWidth), DOCK_MIN_W, DOCK_MAX_W, DOCK_DEFAULT),
  };
}

/** The zoom after a step: rounded to the nearest tenth (halves up), then kept within its range. */
export function zoomAfter(zoom: number, delta: number): number {
  return clamp(roundHalfUp((zoom + delta) * 10) / 10, ZOOM_MIN, ZOOM_MAX);
}

export const editorFontSize = (zoom: number) => roundHalfUp(13 * zoom);
export const editorLineHeight = (zoom: number) => roundHalfUp(21 * zoom);

/** Numbers are stored in their shortest decimal form that reads back the same ("1.1", "220"). */
export const storedForm = (v: number | boolean | string) => (typeof v === "boolean" ? (v ? "1" : "0") : String(v));
