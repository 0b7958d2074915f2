/** The go-to-line overlay: a text field that keeps only digits (a number field could not filter them). */
import { useEffect, useRef } from "react";

export interface GotoBoxProps {
  value: string;
  setValue: (v: string) => void;
  lineCount: number;
  onSubmit: () => void;
  onClose: () => void;
}

export const digitsOnly = (v: string) => v.replace(/[^0-9]/g, "");

export function GotoBox(p: GotoBoxProps) {
  const inputRef = useRef<HTMLInputElement>(null);
  useEffect(() => inputRef.current?.focus(), []);
  return (
    <div className="goto-overlay" onClick={p.onClose}>
      <div className="goto-box" onClick={(e) => e.stopPropagation()}>
        <span className="goto-label">Go to line</span>
        <input
          ref={inputRef}
          className="goto-input"
          type="text"
          inputMode="numeric"
          value={p.value}
          placeholder={`1–${p.lineCount}`}
          onChange={(e) => p.setValue(digitsOnly(e.target.value))}
          onKeyDown={(e) => {
            // No window-level shortcut sees keys typed here.
            e.stopPropagation();
            e.nativeEvent.stopPropagation();
            if (e.key === "Enter") {
              // The focus moves to the editor before the key's default action would type there.
              e.preventDefault();
              p.onSubmit();
            }
            else if (e.key === "Escape") p.onClose();
          }}
        />
      </div>
    </div>
  );
}
