// The view settings as App state: read once before the first draw, stored and applied on every change.
import { useEffect } from "react";
import type React from "react";
import { useLatest, useLatestState } from "../editor/latest";
import { commandEntries, type CommandRun } from "../editor/command-entry";
import { onOff } from "./commands/table";
import { startDockResize as followDockDrag } from "./dock/resize";
import {
  editorFontSize,
  editorLineHeight,
  readSettings,
  SETTING_KEYS,
  storedForm,
  zoomAfter,
  type Switch,
  type ViewSettings,
} from "./settings";
import { readStored, writeStored } from "../platform/storage";

export interface ViewSettingsHost {
  /** Style warnings were turned off: every tab's style findings go at once. */
  onStyleLintOff: () => void;
}

export const viewCommands = (v: {
  toggleWrap: CommandRun;
  zoomIn: CommandRun;
  zoomOut: CommandRun;
  zoomReset: CommandRun;
  formatOnSave: boolean;
  toggleFormatOnSave: CommandRun;
  fixOnSave: boolean;
  toggleFixOnSave: CommandRun;
  styleLint: boolean;
  toggleStyleLint: CommandRun;
}) =>
  commandEntries({
    "view.wrap": { title: "Toggle Word Wrap", run: v.toggleWrap },
    "view.zoomIn": { title: "Zoom In", run: v.zoomIn },
    "view.zoomOut": { title: "Zoom Out", run: v.zoomOut },
    "view.zoomReset": { title: "Reset Zoom", run: v.zoomReset },
    "format.onSave": { title: `Format on Save: ${onOff(v.formatOnSave)}`, run: v.toggleFormatOnSave },
    "lint.onSave": { title: `Fix Lints on Save: ${onOff(v.fixOnSave)}`, run: v.toggleFixOnSave },
    "lint.style": { title: `Style Warnings: ${onOff(v.styleLint)}`, run: v.toggleStyleLint },
  });

export function useViewSettings(host: ViewSettingsHost) {
  // Commands in quick succession start from the latest value, not from the last draw's.
  const [settings, setSettings, live] = useLatestState<ViewSettings>(() => readSettings(readStored));
  const hostRef = useLatest(host);

  const change = (patch: Partial<ViewSettings>) => setSettings((latest) => ({ ...latest, ...patch }));

  const { zoom, theme, dockWidth } = settings;
  const lineHeight = editorLineHeight(zoom);

  useEffect(() => {
    const root = document.documentElement.style;
    root.setProperty("--ed-fs", `${editorFontSize(zoom)}px`);
    root.setProperty("--ed-lh", `${editorLineHeight(zoom)}px`);
    writeStored(SETTING_KEYS.zoom, storedForm(zoom));
  }, [zoom]);

  useEffect(() => writeStored(SETTING_KEYS.dockWidth, storedForm(dockWidth)), [dockWidth]);

  useEffect(() => {
    document.documentElement.setAttribute("data-theme", theme);
    writeStored(SETTING_KEYS.theme, theme);
  }, [theme]);

  const toggle = (name: Switch) => {
    const on = !live.current[name];
    writeStored(SETTING_KEYS[name], storedForm(on));
    change({ [name]: on });
    if (name === "styleLint" && !on) hostRef.current.onStyleLintOff();
  };

  const zoomBy = (delta: number) => change({ zoom: zoomAfter(live.current.zoom, delta) });

  const startDockResize = (e: React.MouseEvent) =>
    followDockDrag(e, live.current.dockWidth, (w) => change({ dockWidth: w }));

  const state = {
    ...settings,
    /** The latest settings, for steps that run after the draw that started them. */
    live,
    lineHeight,
    zoomBy,
    zoomIn: () => zoomBy(0.1),
    zoomOut: () => zoomBy(-0.1),
    zoomReset: () => change({ zoom: 1 }),
    toggleWrap: () => toggle("wordWrap"),
    toggleFormatOnSave: () => toggle("formatOnSave"),
    toggleFixOnSave: () => toggle("fixOnSave"),
    toggleStyleLint: () => toggle("styleLint"),
    onTheme: (id: string) => change({ theme: id }),
    startDockResize,
  };
  return { ...state, commands: viewCommands(state) };
}

export type ViewSettingsState = ReturnType<typeof useViewSettings>;
