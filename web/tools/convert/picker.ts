/** The state of one searchable drop-down of the convert panel, apart from its view. */
import type { ConvertOp } from "./ops";

export interface PickerState {
  filter: string;
  open: boolean;
  /** Highlighted position in the filtered list. */
  hi: number;
}

export const closedPicker: PickerState = { filter: "", open: false, hi: 0 };

export type PickerEvent =
  | { type: "focus" }
  | { type: "input"; text: string }
  | { type: "down"; count: number }
  | { type: "up" }
  | { type: "hover"; index: number }
  | { type: "picked" }
  | { type: "close" };

export function filterOptions(options: readonly ConvertOp[], filter: string): ConvertOp[] {
  const f = filter.toLowerCase();
  return options.filter((o) => o.label.toLowerCase().includes(f));
}

export function pickerStep(s: PickerState, e: PickerEvent): PickerState {
  switch (e.type) {
    case "focus":
      return { ...s, open: true, hi: 0 };
    case "input":
      return { filter: e.text, open: true, hi: 0 };
    case "down":
      return { ...s, open: true, hi: Math.max(0, Math.min(s.hi + 1, e.count - 1)) };
    case "up":
      return { ...s, hi: Math.max(0, s.hi - 1) };
    case "hover":
      return { ...s, hi: e.index };
    case "picked":
      // The highlight stays where it was.
      return { ...s, filter: "", open: false };
    case "close":
      return { ...s, open: false };
  }
}
