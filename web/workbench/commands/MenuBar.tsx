/** The top row: brand, the six menus of the command table, the document name, palette and theme. */
import { memo, useEffect, useRef, useState } from "react";
import { chordLabel } from "../../editor/chords";
import { Icon } from "../frame/Icon";
import { themeCategories, themes } from "../themes";
import { PALETTE_KEYS } from "./shortcuts";
import { MENU_NAMES, type MenuName, type UiCommand } from "./table";
import "./menus.css";

export interface MenuBarProps {
  commands: readonly UiCommand[];
  onPalette: () => void;
  theme: string;
  onTheme: (id: string) => void;
  activeName: string;
  dirty: boolean;
}

export const MenuBar = memo(function MenuBar(p: MenuBarProps) {
  const [openMenu, setOpenMenu] = useState<MenuName | null>(null);
  const bar = useRef<HTMLDivElement>(null);
  const known = themes.some((t) => t.id === p.theme);

  // A press anywhere outside the bar closes the open menu.
  useEffect(() => {
    const onDown = (e: MouseEvent) => {
      if (!bar.current?.contains(e.target as Node)) setOpenMenu(null);
    };
    document.addEventListener("mousedown", onDown);
    return () => document.removeEventListener("mousedown", onDown);
  }, []);

  const pick = (c: UiCommand) => {
    if (!c.enabled) return;
    c.run();
    setOpenMenu(null);
  };

  return (
    <div className="menubar" ref={bar}>
      <span className="brandmark">{"{}"}</span>
      <span className="brand">Zelvora</span>
      {MENU_NAMES.map((name) => (
        // A press on a menu keeps the focus where it was (most often the editor), so keys typed
        // after its command go there, as after the palette.
        <div className="menu-wrap" key={name} onMouseDown={(e) => e.preventDefault()}>
          <span
            className={openMenu === name ? "menu on" : "menu"}
            onClick={() => setOpenMenu((m) => (m === name ? null : name))}
          >
            {name}
          </span>
          {openMenu === name && (
            <div className="menu-drop">
              {p.commands
                .filter((c) => c.category === name)
                .map((c) => (
                  <div key={c.id} className={c.enabled ? "menu-item" : "menu-item disabled"} onClick={() => pick(c)}>
                    <span>{c.title}</span>
                    {c.shortcut && <kbd>{c.shortcut}</kbd>}
                  </div>
                ))}
            </div>
          )}
        </div>
      ))}
      <span className="tab-name">
        {p.activeName}
        {p.dirty && <span className="dirty-dot" title="Unsaved changes" />}
      </span>
      <span className="spacer" />
      <div className="cmdk" onClick={p.onPalette}>
        <Icon name="search" size={13} />
        Commands…
        <kbd>{chordLabel(PALETTE_KEYS)}</kbd>
      </div>
      <select className="theme-sel" title="Theme" value={known ? p.theme : ""} onChange={(e) => p.onTheme(e.target.value)}>
        {/* A stored id that names no theme shows no theme as chosen, so that any choice applies. */}
        {!known && <option value="" disabled hidden />}
        {themeCategories.map((cat) => (
          <optgroup key={cat} label={cat}>
            {themes
              .filter((t) => t.cat === cat)
              .map((t) => (
                <option key={t.id} value={t.id}>
                  {t.name}
                </option>
              ))}
          </optgroup>
        ))}
      </select>
    </div>
  );
});
