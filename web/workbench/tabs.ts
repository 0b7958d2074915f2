// Tabs as records: keys, names, the page-wide counters and how each kind of tab is made.
import { plainPlan, planText, type EditorTab } from "../editor/types";
import { sampleDocument } from "./sample";


// Page-wide counters: ids are never reused, so a closed tab's late replies match nothing.
let tabIds = 0;
let untitledCounter = 0;

export function nextTabId(): number {
  return ++tabIds;
}

/** Advances the untitled counter and names the next untitled document. */
export function nextUntitledName(): string {
  untitledCounter += 1;
  return `untitled-${untitledCounter}.txt`;
}

export function initialTab(): EditorTab {
  const { plan, language, eol, encoding } = sampleDocument;
  return { id: nextTabId(), path: undefined, name: "App.tsx", text: planText(plan), plan, language, eol, encoding, dirty: false };
}

/** A plain-text document without a file. */
export function untitledTab(name: string, text = "", dirty = false): EditorTab {
  return {
    id: nextTabId(),
    path: undefined,
    name,
    text,
    plan: plainPlan(text),
    language: "Plain Text",
    eol: "LF",
    encoding: "UTF-8",
    dirty,
  };
}
