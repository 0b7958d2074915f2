// The driver's input reaches the page as a user's would: clicks focus, keys type and move, modifiers
// hold, a drag selects.
import { assertEq, until } from "../driver.mjs";
import { hooksReady } from "../page.mjs";

const field = `
  const ta = document.createElement("textarea");
  ta.id = "drv-input";
  ta.style.cssText = "position:fixed;left:40px;top:40px;width:400px;height:120px;z-index:9999;font:16px monospace";
  document.body.appendChild(ta);
  window.__keys = [];
  ta.addEventListener("keydown", (e) => window.__keys.push([e.key, e.ctrlKey, e.shiftKey]));
  return true;`;
const state = `const ta = document.getElementById("drv-input");
  return { value: ta.value, focused: document.activeElement === ta, sel: [ta.selectionStart, ta.selectionEnd], keys: window.__keys };`;

export const checks = [
  { name: "clicks and keys reach the page", run: async (drv) => {
    // The page focuses its editor as it first draws: a field focused before that would lose it.
    await hooksReady(drv);
    await drv.evaluate(field);
    await drv.click(200, 100);
    // The engine may hand the click to a busy page a moment after the driver has sent it.
    await until("the focus from the click", async () => (await drv.evaluate(state)).focused);
    for (const k of ["a", "b", "c", "Enter", "d"]) await drv.press(k);
    await drv.press("X", ["Shift"]);
    await drv.press("ArrowLeft");
    await drv.press("Backspace");
    let s = await drv.evaluate(state);
    assertEq(s.value, "abc\nX", "typed text");
    await drv.press("a", ["Control"]);
    s = await drv.evaluate(state);
    assertEq(s.sel, [0, 5], "Control+A selects all");
    assertEq(s.keys.at(-1), ["a", true, false], "the modifier is seen");
    assertEq(s.keys.find((k) => k[0] === "X"), ["X", false, true], "Shift is seen");
  } },
  { name: "a drag selects text", run: async (drv) => {
    await drv.evaluate(`const ta = document.getElementById("drv-input"); ta.value = "one two three four"; ta.setSelectionRange(0, 0); return true;`);
    await drv.drag([44, 50], [200, 50]);
    const s = await drv.evaluate(state);
    if (!(s.sel[0] === 0 && s.sel[1] > 5)) throw new Error(`selection ${JSON.stringify(s.sel)}`);
  } },
];
