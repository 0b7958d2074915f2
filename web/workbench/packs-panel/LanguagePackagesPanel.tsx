/** Lists the language packages and removes or adds them. */
import { OverlayPanel } from "../../tools/OverlayPanel";
import { languagePacks, type InstalledPacks } from "../packs";

export interface LanguagePackagesPanelProps {
  installed: InstalledPacks;
  onToggle(id: string, install: boolean): void;
  onClose(): void;
}

export function LanguagePackagesPanel({ installed, onToggle, onClose }: LanguagePackagesPanelProps) {
  const count = languagePacks.filter((p) => installed.includes(p.id)).length;
  return (
    <OverlayPanel title="Language Packages" sub={`${count} of ${languagePacks.length} installed`} onClose={onClose}>
      <div className="lp-list">
        {languagePacks.map((p) => {
          const on = installed.includes(p.id);
          return (
            <div key={p.id} className="lp-row">
              <div className="lp-row-main">
                <div className="lp-row-name">{p.name}</div>
                <div className="lp-row-exts">{p.exts.map((e) => "." + e).join("  ")}</div>
              </div>
              <button className={on ? "lp-remove" : "lp-add"} onClick={() => onToggle(p.id, !on)}>
                {on ? "Remove" : "Add"}
              </button>
            </div>
          );
        })}
      </div>
    </OverlayPanel>
  );
}
