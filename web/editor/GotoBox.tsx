/** The go-to-line overlay: a text field that keeps only digits (a number field could not filter them). */
import { useEffect, useRef } from "react";
import type { GotoState } from "./useGotoLine";

export interface GotoBoxProps {
  goto: GotoState;
  lineCount: number;
}

export const digitsOnly = (v: string) => v.replace(/[^0-9]/g, "");

export function GotoBox({ goto, lineCount }: GotoBoxProps) {
  const inputRef = useRef<HTMLInputElement>(null);
  useEffect(() => inputRef.current?.focus(), []);
  return (
    <div className="goto-overlay" onClick={goto.close}>
      <div className="goto-box" onClick={(e) => e.stopPropagation()}>
        <span className="goto-label">Go to line</span>
        <input
          ref={inputRef}
          className="goto-input"
          type="text"
          inputMode="numeric"
          value={goto.input}
          placeholder={`1–${lineCount}`}
          onChange={(e) => goto.setInput(digitsOnly(e.target.value))}
          onKeyDown={(e) => {
            // No window-level shortcut sees keys typed here.
            e.stopPropagation();
            e.nativeEvent.stopPropagation();
            if (e.key === "Enter") {
              // The focus moves to the editor before the key's default action would type there.
              e.preventDefault();
              goto.submit();
            }
            else if (e.key === "Escape") goto.close();
          }}
        />
      </div>
    </div>
  );
}
