// The scheduler against the real backend (the headless driver): after random edits, some of whose
// replies are dropped for a later request and some of whose pauses ask for a fresh parse before the
// edit's reply came, the tab's plan is the plan a fresh analysis gives.
import { spawn } from "node:child_process";
import { existsSync, mkdtempSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { createInterface } from "node:readline";
import { afterAll, describe, expect, it } from "vitest";
import type { EditorTab } from "../editor/types";
import { plainPlan } from "../editor/types";
import { checked, type ReplyCommand } from "../platform/replies";
import { createAnalysisScheduler } from "./analysis";

const build = process.env.ZEL_BUILD_DIR ?? join(import.meta.dirname, "../../build");
const driver = join(build, "zelvora-desktop/zel-dispatch");
const haveDriver = existsSync(driver);

/** One driver for the file: each call waits for its line. */
function backend() {
  const child = spawn(driver, [], { env: { ...process.env, HOME: mkdtempSync(join(tmpdir(), "zel-analysis-")) } });
  const waiting: ((line: string) => void)[] = [];
  createInterface({ input: child.stdout }).on("line", (line) => {
    if (line.startsWith("OK ") || line.startsWith("ERR ")) waiting.shift()?.(line);
  });
  const send = (cmd: string, args: unknown) =>
    new Promise<unknown>((resolve, reject) => {
      waiting.push((line) => (line.startsWith("OK ") ? resolve(JSON.parse(line.slice(3))) : reject(line)));
      child.stdin.write(`${cmd}\t${JSON.stringify(args)}\n`);
    });
  const call = async (cmd: ReplyCommand, args: unknown) => checked(cmd, await send(cmd, args));
  const drop = (id: number) => send("analyze_drop", { id });
  return { call, drop, stop: () => child.kill() };
}

function rng(seed: number) {
  let s = seed;
  return () => ((s = (s * 1103515245 + 12345) % 2147483648) / 2147483648);
}

describe.skipIf(!haveDriver)("the analysis scheduler against the backend", () => {
  const b = haveDriver ? backend() : null;
  afterAll(() => b?.stop());

  it("ends every random edit run with the plan a fresh analysis gives", async () => {
    const start =
      "export class Store<T> {\n  private items = new Map<string, T>();\n  get(key: string): T | undefined {\n" +
      "    return this.items.get(key); // read\n  }\n  /* many\n  lines */\n  set(key: string, value: T) {\n" +
      "    this.items.set(key, value);\n  }\n}\n";
    const typed = "ab \n\n\"'`(){}/*;é";
    let changes = 0;
    for (let seed = 1; seed <= 6; seed++) {
      const next = rng(seed);
      const pending: (() => void)[] = [];
      const inFlight = new Set<Promise<unknown>>();
      const tabs = new Map<number, EditorTab>();
      const id = 100 + seed;
      const call = (cmd: ReplyCommand, args: Record<string, unknown>) => {
        const p = b!.call(cmd, args);
        inFlight.add(p);
        p.then((r) => {
          if (r && typeof r === "object" && "change" in r) changes++;
        }, () => {}).finally(() => inFlight.delete(p));
        return p;
      };
      const s = createAnalysisScheduler({
        inShell: () => true,
        tab: (t) => tabs.get(t),
        installedPacks: () => ["typescript"],
        packAllows: () => true,
        styleLint: () => false,
        updateTab: (t, patch) => {
          const tab = tabs.get(t);
          if (tab) tabs.set(t, { ...tab, ...patch });
        },
        tsDiagnostics: () => [],
        timers: { set: (fn) => pending.push(fn), clear: () => {} },
        backend: {
          analyze: (i, path, text, withDiagnostics, base) => call("analyze", { id: i, path, text, withDiagnostics, base }) as never,
          analyzeFresh: (i, path, text, withDiagnostics, base) =>
            call("analyze_fresh", { id: i, path, text, withDiagnostics, base }) as never,
          extDiagnostics: async () => null,
          styleDiags: async () => null,
        },
      });
      // Runs the timers due, newest last (a cancelled one runs too, as an edit's own stage would).
      const fire = () => pending.splice(0).forEach((fn) => fn());
      const settle = async () => {
        while (inFlight.size) await Promise.all([...inFlight]).catch(() => {});
        await new Promise((r) => setTimeout(r, 0));
      };
      let text = start;
      tabs.set(id, { id, name: "a.ts", path: "/w/a.ts", text, plan: plainPlan(text), language: "", eol: "LF", encoding: "UTF-8", dirty: false });
      const edit = () => {
        const at = Math.floor(next() * (text.length + 1));
        text = next() < 0.3 ? text.slice(0, at) + text.slice(at + 1) : text.slice(0, at) + typed[Math.floor(next() * typed.length)] + text.slice(at);
        tabs.set(id, { ...tabs.get(id)!, text });
        s.scheduleAnalysis(text, id);
      };
      for (let step = 0; step < 40; step++) {
        edit();
        fire();
        // Now and then a second edit's request goes out before the first's reply came: that reply is dropped.
        if (next() < 0.25) {
          edit();
          fire();
        }
        // Now and then the pause's fresh parse is asked for before the edit's reply came.
        if (next() < 0.2) fire();
        await settle();
        // The pause: the second stage and its fresh parse.
        if (next() < 0.3) {
          fire();
          await settle();
        }
        const fresh = (await b!.call("analyze", { id: 9000 + step, path: "/w/a.ts", text, withDiagnostics: false, base: 0 })) as {
          plan: unknown;
        };
        await b!.drop(9000 + step);
        expect(tabs.get(id)!.plan, `seed ${seed} step ${step}\n${text}`).toEqual(fresh.plan);
      }
      await b!.drop(id);
    }
    expect(changes).toBeGreaterThan(100);
  }, 120_000);
});
