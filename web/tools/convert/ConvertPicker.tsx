import { useEffect, useReducer, useRef } from "react";
import type React from "react";
import type { ConvertOp } from "./ops";
import { closedPicker, filterOptions, pickerStep } from "./picker";

export interface ConvertPickerProps {
  label: string;
  options: readonly ConvertOp[];
  onPick: (op: ConvertOp) => void;
}

export function ConvertPicker({ label, options, onPick }: ConvertPickerProps) {
  const [st, dispatch] = useReducer(pickerStep, closedPicker);
  const fieldRef = useRef<HTMLDivElement>(null);
  const filtered = filterOptions(options, st.filter);

  useEffect(() => {
    const onDown = (e: MouseEvent) => {
      if (!fieldRef.current?.contains(e.target as Node)) dispatch({ type: "close" });
    };
    document.addEventListener("mousedown", onDown);
    return () => document.removeEventListener("mousedown", onDown);
  }, []);

  const pick = (op: ConvertOp) => {
    onPick(op);
    dispatch({ type: "picked" });
  };

  const onKeyDown = (e: React.KeyboardEvent<HTMLInputElement>) => {
    if (e.key === "ArrowDown") {
      e.preventDefault();
      dispatch({ type: "down", count: filtered.length });
    } else if (e.key === "ArrowUp") {
      e.preventDefault();
      dispatch({ type: "up" });
    } else if (e.key === "Enter") {
      e.preventDefault();
      const op = filtered[st.hi];
      if (op) pick(op);
    } else if (e.key === "Escape") {
      // Left to reach the window's own Escape handling.
      dispatch({ type: "close" });
    }
  };

  return (
    <div className="conv-field" ref={fieldRef}>
      <input
        className="conv-auto"
        placeholder={label}
        spellCheck={false}
        value={st.filter}
        onFocus={() => dispatch({ type: "focus" })}
        // After a pick the field keeps the focus, so only a click opens the list again.
        onClick={() => !st.open && dispatch({ type: "focus" })}
        onChange={(e) => dispatch({ type: "input", text: e.target.value })}
        onKeyDown={onKeyDown}
      />
      <span className="conv-caret">▾</span>
      {st.open && filtered.length > 0 && (
        <div className="conv-drop">
          {filtered.map((op, i) => (
            <div
              key={op.id}
              className={i === st.hi ? "conv-opt on" : "conv-opt"}
              onMouseEnter={() => dispatch({ type: "hover", index: i })}
              onMouseDown={(e) => {
                e.preventDefault();
                pick(op);
              }}
            >
              {op.label}
            </div>
          ))}
        </div>
      )}
    </div>
  );
}
