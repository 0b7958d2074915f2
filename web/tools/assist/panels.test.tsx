// @vitest-environment jsdom
// The three panels drawn in jsdom: what each shows per state, and the keys and fields they take.
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { Answer } from "./answer";
import { AssistEditDialog, type AssistEditDialogProps } from "./AssistEditDialog";
import { AssistSettingsPanel } from "./AssistSettingsPanel";
import { defaultAssistConfig, type AssistConfig } from "./config";
import { beginEdit, type EditSession } from "./edit-session";
import { ExplainPopup, type ExplainPopupProps } from "./ExplainPopup";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let host: HTMLDivElement;
let root: Root;
beforeEach(() => {
  host = document.createElement("div");
  document.body.appendChild(host);
  root = createRoot(host);
});
afterEach(() => {
  act(() => root.unmount());
  host.remove();
});

const draw = (el: React.ReactElement) => act(() => root.render(el));
const $ = (sel: string) => host.querySelector(sel) as HTMLElement | null;
const buttons = () => [...host.querySelectorAll("button")].map((b) => b.textContent);
const click = (el: Element | null) => act(() => (el as HTMLElement).click());
const byText = (text: string) => [...host.querySelectorAll("button")].find((b) => b.textContent === text) ?? null;

/** Sets an input's value the way typing does, so React sees the change. */
function type(input: HTMLInputElement | HTMLTextAreaElement, value: string) {
  const proto = input instanceof HTMLTextAreaElement ? HTMLTextAreaElement.prototype : HTMLInputElement.prototype;
  act(() => {
    Object.getOwnPropertyDescriptor(proto, "value")!.set!.call(input, value);
    input.dispatchEvent(new Event("input", { bubbles: true }));
  });
}

describe("AssistSettingsPanel", () => {
  const config: AssistConfig = { ...defaultAssistConfig, api_key: "sk-1", temperature: 0.7 };
  const fields = () => [...host.querySelectorAll<HTMLInputElement>(".as-field input")];

  it("saves a preset over the working copy with the temperature kept and the key of the other host dropped, then closes", () => {
    const onSave = vi.fn();
    const onClose = vi.fn();
    draw(<AssistSettingsPanel config={config} onSave={onSave} onClose={onClose} />);
    expect(fields().map((f) => [f.type, f.placeholder])).toEqual([
      ["text", defaultAssistConfig.base_url],
      ["text", "qwen2.5:14b"],
      ["password", "(none for local)"],
      ["number", ""],
    ]);
    click(byText("OpenAI"));
    expect(fields()[2].value).toBe("");
    click(byText("Save"));
    expect(onSave).toHaveBeenCalledWith({ ...config, base_url: "https://api.openai.com/v1", model: "gpt-4o-mini", api_key: "" });
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it("saves a cleared temperature as 0 and other fields as typed, unchecked", () => {
    const onSave = vi.fn();
    draw(<AssistSettingsPanel config={config} onSave={onSave} onClose={() => {}} />);
    const [url, model, key, temp] = fields();
    type(url, "");
    type(model, " m ");
    type(key, "sk-2");
    type(temp, "");
    expect(temp.value).toBe("");
    click(byText("Save"));
    expect(onSave).toHaveBeenCalledWith({ base_url: "", model: " m ", api_key: "sk-2", temperature: 0 });
  });

  it("closes without saving from Cancel, ✕ and the dimmed area, but not from a click inside", () => {
    const onSave = vi.fn();
    const onClose = vi.fn();
    draw(<AssistSettingsPanel config={config} onSave={onSave} onClose={onClose} />);
    click(byText("DeepSeek"));
    click($(".as-field"));
    expect(onClose).not.toHaveBeenCalled();
    click(byText("Cancel"));
    click($(".lp-dismiss"));
    click($(".lp-overlay"));
    act(() => void window.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape" })));
    expect(onClose).toHaveBeenCalledTimes(3);
    expect(onSave).not.toHaveBeenCalled();
  });
});

describe("ExplainPopup", () => {
  const props = (over: Partial<Omit<ExplainPopupProps, "text">> & { text?: string }): ExplainPopupProps => ({
    title: "Explain selection",
    model: "qwen2.5:14b",
    status: "streaming",
    onClose: vi.fn(),
    onCopy: vi.fn(),
    onRetry: vi.fn(),
    onStop: vi.fn(),
    ...over,
    text: Answer.of(over.text ?? ""),
  });

  it.each([
    ["streaming before the first piece", { status: "streaming", text: "" }, ["Stop", "Copy", "✕"], "Thinking…", false],
    ["streaming", { status: "streaming", text: "**a** b" }, ["Stop", "Copy", "✕"], "a b▍", true],
    ["done", { status: "done", text: "**a** b" }, ["Copy", "✕"], "a b", true],
    ["error", { status: "error", text: "cannot reach the model backend: x" }, ["Retry", "Copy", "✕"], "cannot reach the model backend: x", true],
  ] as const)("%s", (_n, over, shown, body, copy) => {
    draw(<ExplainPopup {...props(over)} />);
    expect(buttons()).toEqual(shown);
    expect($(".assist-body")!.textContent).toBe(body);
    expect(($(".assist-dot") as HTMLElement).className).toBe(`assist-dot ${over.status}`);
    expect((byText("Copy") as HTMLButtonElement).disabled).toBe(!copy);
  });

  it("closes on Escape anywhere and leaves the event to others", () => {
    const p = props({});
    draw(<ExplainPopup {...p} />);
    const e = new KeyboardEvent("keydown", { key: "Escape", cancelable: true });
    act(() => void window.dispatchEvent(e));
    expect(p.onClose).toHaveBeenCalledTimes(1);
    expect(e.defaultPrevented).toBe(false);
  });
});

describe("AssistEditDialog", () => {
  const session = (over: Partial<Omit<EditSession, "stream" | "proposed">> & { stream?: string; proposed?: string }): EditSession => ({
    ...beginEdit("edit", { text: "a\nb", start: 0, end: 3 }, { id: 1, text: "a\nb" })!.session,
    ...over,
    stream: Answer.of(over.stream ?? ""),
    proposed: Answer.of(over.proposed ?? ""),
  });
  const props = (state: EditSession): AssistEditDialogProps => ({
    state,
    model: "m",
    undoKeys: "⌘Z",
    onInstruction: vi.fn(),
    onSubmit: vi.fn(),
    onApply: vi.fn(),
    onDiscard: vi.fn(),
    onRetry: vi.fn(),
    onClose: vi.fn(),
    onStop: vi.fn(),
  });
  const key = (el: Element, init: KeyboardEventInit) => {
    const e = new KeyboardEvent("keydown", { key: "Enter", bubbles: true, cancelable: true, ...init });
    act(() => void el.dispatchEvent(e));
    return e.defaultPrevented;
  };

  it("Enter sends a non-blank instruction; Shift+Enter alone is a line break; Ctrl+Shift+Enter sends", () => {
    const p = props(session({ instruction: "add docs" }));
    draw(<AssistEditDialog {...p} />);
    const ta = $(".assist-input")!;
    expect(document.activeElement).toBe(ta);
    expect(key(ta, {})).toBe(true);
    expect(key(ta, { shiftKey: true })).toBe(false);
    expect(key(ta, { shiftKey: true, ctrlKey: true })).toBe(true);
    expect(key(ta, { metaKey: true })).toBe(true);
    expect(p.onSubmit).toHaveBeenCalledTimes(3);
  });

  it("Enter on a blank instruction inserts nothing and sends nothing; Generate is disabled", () => {
    const p = props(session({ instruction: "  " }));
    draw(<AssistEditDialog {...p} />);
    expect(key($(".assist-input")!, {})).toBe(true);
    expect(p.onSubmit).not.toHaveBeenCalled();
    expect((byText("Generate") as HTMLButtonElement).disabled).toBe(true);
  });

  it("shows the stream without its fence lines, then the diff with its counts", () => {
    draw(<AssistEditDialog {...props(session({ phase: "streaming", stream: "Sure:\n```py\nx = 1\n" }))} />);
    expect($(".assist-stream")!.textContent).toBe("Sure:\nx = 1\n▍");
    expect(buttons()).toEqual(["Stop", "✕"]);
    draw(<AssistEditDialog {...props(session({ phase: "diff", proposed: "a\nc" }))} />);
    expect($(".diff-stat")!.textContent).toBe("+1 −1");
    expect([...host.querySelectorAll(".dl")].map((r) => `${r.className}|${r.textContent}`)).toEqual([
      "dl same| a",
      "dl del|−b",
      "dl add|+c",
    ]);
    expect(buttons()).toEqual(["Retry", "✕", "Discard", "Apply"]);
    expect($(".assist-edit")!.getAttribute("aria-label")).toBe("Edit · selection · 3 chars");
  });

  it("offers no Apply for a proposal of nothing", () => {
    draw(<AssistEditDialog {...props(session({ phase: "diff", proposed: " \n" }))} />);
    expect(buttons()).toEqual(["Retry", "✕", "Discard"]);
  });

  it("gives a large change only its line counts, with no count in the head", () => {
    const big = Array.from({ length: 1501 }, (_, i) => `l${i}`).join("\n");
    draw(<AssistEditDialog {...props(session({ phase: "diff", proposed: big }))} />);
    expect($(".assist-wait")!.textContent).toBe(
      "Large change (2 lines → 1501 lines). Apply to replace, then use Undo (⌘Z) if needed.",
    );
    expect($(".diff-stat")).toBeNull();
    expect(byText("Apply")).not.toBeNull();
  });
});
