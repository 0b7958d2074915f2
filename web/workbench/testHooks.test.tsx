// @vitest-environment jsdom
import { act } from "react";
import { createRoot } from "react-dom/client";
import { afterEach, describe, expect, it } from "vitest";
import { noteForTests, useTestHooks } from "./testHooks";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

function Probe({ n }: { n: number }) {
  useTestHooks({ double: () => n * 2 });
  return null;
}

/** Mounts with a shell whose answer to the hooks command is `answer`. */
async function mountWith(answer: "resolve" | "reject" | "no shell") {
  if (answer !== "no shell") {
    const invoke = (cmd: string) =>
      answer === "resolve" && cmd === "zelvora_test_hooks" ? Promise.resolve(null) : Promise.reject(`Command ${cmd} not found`);
    Object.defineProperty(window, "__ZELVORA_SHELL__", { value: { invoke }, configurable: true });
  }
  const root = createRoot(document.createElement("div"));
  await act(async () => root.render(<Probe n={2} />));
  return root;
}

afterEach(() => {
  delete (window as { __ZELVORA_SHELL__?: unknown }).__ZELVORA_SHELL__;
});

describe("test hooks", () => {
  it.each(["reject", "no shell"] as const)("are not exposed when the backend does not answer (%s)", async (answer) => {
    const root = await mountWith(answer);
    noteForTests("message: nobody keeps this");
    expect(window.__zelvoraTest).toBeUndefined();
    await act(async () => root.unmount());
  });

  it("run the latest draw's hooks once the backend answers, keep notes, and go at unmount", async () => {
    const root = await mountWith("resolve");
    await act(async () => root.render(<Probe n={5} />));
    noteForTests("message: kept");
    expect(await window.__zelvoraTest!.run("double")).toBe(10);
    await expect(window.__zelvoraTest!.run("nope")).rejects.toBe("no test hook nope");
    expect(window.__zelvoraTest!.notes()).toEqual(["message: kept"]);
    await act(async () => root.unmount());
    expect(window.__zelvoraTest).toBeUndefined();
  });
});
