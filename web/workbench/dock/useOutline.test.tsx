// @vitest-environment jsdom
// The outline is worked out again only once the typing pauses; a switch of tab or panel at once.
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { FIRST_STAGE_MS } from "../analysis";
import type { OutlineEntry } from "./outline";
import { useOutline } from "./useOutline";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root;
let shown: string[][];
function Probe(p: { shown: boolean; tabId: number; text: string }) {
  const outline: OutlineEntry[] = useOutline(p.shown, p.tabId, p.text, "TypeScript");
  shown.push(outline.map((e) => e.name));
  return null;
}
const draw = (shownNow: boolean, tabId: number, text: string) =>
  act(() => root.render(<Probe shown={shownNow} tabId={tabId} text={text} />));
const last = () => shown.at(-1);
const wait = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));

beforeEach(() => {
  vi.useFakeTimers();
  shown = [];
  root = createRoot(document.createElement("div"));
});
afterEach(() => {
  act(() => root.unmount());
  vi.useRealTimers();
});

describe("useOutline", () => {
  it("follows the text once the typing pauses as long as the analysis waits", async () => {
    await draw(true, 1, "function a() {}\n");
    expect(last()).toEqual(["a"]);
    await draw(true, 1, "function a() {}\nfunction b() {}\n");
    await wait(FIRST_STAGE_MS - 10);
    await draw(true, 1, "function a() {}\nfunction b() {}\nfunction c() {}\n");
    await wait(FIRST_STAGE_MS - 10);
    expect(last()).toEqual(["a"]);
    await wait(10);
    expect(last()).toEqual(["a", "b", "c"]);
  });

  it("gives another tab's outline, or the panel's when it is shown again, at once; none while hidden", async () => {
    await draw(true, 1, "function a() {}\n");
    await draw(true, 2, "class B {}\n");
    expect(last()).toEqual(["B"]);
    await draw(false, 2, "class B {}\nclass C {}\n");
    expect(last()).toEqual([]);
    await draw(true, 2, "class B {}\nclass C {}\n");
    expect(last()).toEqual(["B", "C"]);
  });
});
