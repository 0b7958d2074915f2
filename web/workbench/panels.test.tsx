import { renderToStaticMarkup } from "react-dom/server";
import { describe, expect, it } from "vitest";
import { anyPanelOpen, Panels, type PanelEntry } from "./panels";

const entry = (id: string, place: PanelEntry["place"], open: boolean): PanelEntry => ({
  id,
  place,
  open,
  render: () => <i>{id}</i>,
});

describe("the panel list", () => {
  const panels = [entry("a", "top", true), entry("b", "main", true), entry("c", "top", false), entry("d", "top", true)];

  it.each([
    ["top", "<i>a</i><i>d</i>"],
    ["main", "<i>b</i>"],
  ] as const)("mounts only the open panels of %s, in the list's order", (place, html) => {
    expect(renderToStaticMarkup(<Panels panels={panels} place={place} />)).toBe(html);
  });

  it("is open while any panel of either place is", () => {
    expect(anyPanelOpen(panels)).toBe(true);
    expect(anyPanelOpen([entry("b", "main", true), entry("c", "top", false)])).toBe(true);
    expect(anyPanelOpen(panels.map((p) => ({ ...p, open: false })))).toBe(false);
  });
});
