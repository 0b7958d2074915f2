// @vitest-environment jsdom
import { act } from "react";
import { createRoot } from "react-dom/client";
import { describe, expect, it } from "vitest";
import { callingLatest, useLatestActions } from "./latest";

describe("callingLatest", () => {
  it("calls the function the ref holds at call time; other members stay as they were copied", () => {
    const ref = { current: { add: (a: number, b: number) => a + b, on: true } };
    const copy = callingLatest(ref);
    ref.current = { add: (a: number, b: number) => a * b, on: false };
    expect(copy.add(3, 4)).toBe(12);
    expect(copy.on).toBe(true);
  });

  it("is a plain object: its members survive spreading and listing", () => {
    const copy = callingLatest({ current: { run: () => "ran", label: "x" } });
    const spread = { ...copy };
    expect(Object.keys(spread)).toEqual(["run", "label"]);
    expect(spread.run()).toBe("ran");
  });
});

describe("useLatestActions", () => {
  it("keeps one identity across draws and runs the latest draw's action", async () => {
    const seen: { run: () => string }[] = [];
    function Probe({ label }: { label: string }) {
      seen.push(useLatestActions({ run: () => label }));
      return null;
    }
    const root = createRoot(document.createElement("div"));
    (globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;
    await act(async () => root.render(<Probe label="first" />));
    await act(async () => root.render(<Probe label="second" />));
    expect(seen[seen.length - 1]).toBe(seen[0]);
    expect(seen[0].run()).toBe("second");
    await act(async () => root.unmount());
  });
});
