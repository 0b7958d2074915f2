/** The go-to-line box: its typed number and the jump it asks for. */
import { useState } from "react";
import type { EditCommit } from "./useEditCommit";

export function useGotoLine(text: string, edits: EditCommit) {
  const [shown, setShown] = useState(false);
  const [input, setInput] = useState("");

  const open = () => {
    setShown(true);
    setInput("");
  };
  const close = () => setShown(false);
  const submit = () => {
    const n = input === "" ? 0 : parseInt(input, 10);
    const lines = text.split("\n").length;
    if (n >= 1) edits.revealLine(Math.min(n, lines) - 1);
    setShown(false);
  };

  return { shown, input, setInput, open, close, submit };
}

export type GotoState = ReturnType<typeof useGotoLine>;
