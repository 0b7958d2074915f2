// @vitest-environment jsdom
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useViewSettings, type ViewSettingsState } from "./useViewSettings";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root;
let view: ViewSettingsState;
let cleared = 0;

function Probe() {
  view = useViewSettings({ onStyleLintOff: () => cleared++ });
  return null;
}

async function mount() {
  root = createRoot(document.createElement("div"));
  await act(async () => root.render(<Probe />));
}

const css = () => {
  const st = document.documentElement.style;
  return [st.getPropertyValue("--ed-fs"), st.getPropertyValue("--ed-lh"), document.documentElement.dataset.theme];
};

beforeEach(() => {
  localStorage.clear();
  cleared = 0;
});
afterEach(async () => {
  await act(async () => root.unmount());
  vi.restoreAllMocks();
});

describe("view settings", () => {
  it("the first start stores theme, zoom and dock width, and no switch", async () => {
    await mount();
    expect({ ...localStorage }).toEqual({ "zelvora-theme": "cobalt", "zelvora-zoom": "1", "zelvora-dock-w": "220" });
    expect(css()).toEqual(["13px", "21px", "cobalt"]);
  });

  it("changes apply and are stored at once; commands in quick succession both count", async () => {
    await mount();
    act(() => {
      view.zoomIn();
      view.zoomIn();
      view.toggleWrap();
      view.toggleFixOnSave();
      view.toggleFixOnSave();
      view.onTheme("rosepine");
    });
    expect([view.zoom, view.lineHeight, view.wordWrap, view.fixOnSave, view.live.current.zoom]).toEqual([1.2, 25, true, true, 1.2]);
    expect(css()).toEqual(["16px", "25px", "rosepine"]);
    expect(localStorage.getItem("zelvora-zoom")).toBe("1.2");
    expect(localStorage.getItem("zelvora-wrap")).toBe("1");
    expect(localStorage.getItem("zelvora-fix-on-save")).toBe("1");
    act(() => view.zoomReset());
    expect(localStorage.getItem("zelvora-zoom")).toBe("1");
  });

  it("turning style warnings off clears the style findings; turning them on clears nothing", async () => {
    await mount();
    act(() => view.toggleStyleLint());
    expect([view.styleLint, cleared, localStorage.getItem("zelvora-style-lint")]).toEqual([false, 1, "0"]);
    act(() => view.toggleStyleLint());
    expect([view.styleLint, cleared]).toEqual([true, 1]);
  });

  it("with the storage unavailable every default applies and every change still works", async () => {
    vi.spyOn(Storage.prototype, "getItem").mockImplementation(() => {
      throw new Error("denied");
    });
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new Error("full");
    });
    await mount();
    expect([view.theme, view.zoom, view.fixOnSave]).toEqual(["cobalt", 1, true]);
    act(() => view.toggleFormatOnSave());
    expect(view.formatOnSave).toBe(true);
  });

  it("dragging the dock's edge keeps the width within 140 and 560, each drag from where the last ended", async () => {
    await mount();
    const drag = (from: number, to: number) =>
      act(() => {
        view.startDockResize({ clientX: from, preventDefault() {} } as never);
        window.dispatchEvent(new MouseEvent("mousemove", { clientX: to }));
        window.dispatchEvent(new MouseEvent("mouseup"));
      });
    drag(300, 800);
    expect([view.dockWidth, localStorage.getItem("zelvora-dock-w")]).toEqual([560, "560"]);
    drag(300, 250.5);
    expect(view.dockWidth).toBe(510.5);
    drag(300, -500);
    expect([view.dockWidth, document.body.style.cursor]).toEqual([140, ""]);
  });
});
