import { beforeEach, describe, expect, it, vi } from "vitest";

const calls: string[] = [];
const state = { pending: false, cut: 0, version: 0 };
const warmth = vi.hoisted(() => ({ parsing: false }));

vi.mock("./service", () => ({
  tsLibraryClosure: () => ["lib.a.d.ts", "lib.b.d.ts"],
  parseLibraryFile: (name: string) => (calls.push(name), { name }),
  bindFile: (file: { name: string }) => void calls.push(`bind ${file.name}`),
  tsVirtualFile: {
    get version() {
      return state.version;
    },
  },
  inputPending: () => state.pending,
  inputPendingKnown: () => true,
  libraryWarmUp: warmth,
}));
vi.mock("./diagnostics", () => ({
  tsDiagnosticsYielding: (_id: string, text: string) => {
    calls.push(`check ${JSON.stringify(text)}`);
    state.version += 1;
    return state.cut-- > 0 ? null : [];
  },
}));

const { warmUpTsService } = await import("./warm-up");

/** Idle periods run one at a time, when the test says. */
function idleQueue() {
  const queue: (() => void)[] = [];
  return { idle: (fn: () => void) => void queue.push(fn), run: () => queue.shift()?.(), size: () => queue.length };
}

beforeEach(() => {
  calls.length = 0;
  Object.assign(state, { pending: false, cut: 0, version: 0 });
});

describe("the service warmed up while the page is idle", () => {
  it("parses and binds one library file per idle period, then checks an empty text once", () => {
    const q = idleQueue();
    warmUpTsService(q.idle);
    expect(calls).toEqual([]);
    q.run();
    expect(calls).toEqual(["lib.a.d.ts"]);
    q.run();
    expect(calls).toEqual(["lib.a.d.ts", "bind lib.a.d.ts"]);
    while (q.size()) q.run();
    expect(calls).toEqual(["lib.a.d.ts", "bind lib.a.d.ts", "lib.b.d.ts", "bind lib.b.d.ts", 'check ""']);
  });

  it("waits while input is pending, and checks again when its check was cut short", () => {
    const q = idleQueue();
    warmUpTsService(q.idle);
    state.pending = true;
    q.run();
    q.run();
    expect([calls, q.size()]).toEqual([[], 1]);
    state.pending = false;
    state.cut = 1;
    while (q.size()) q.run();
    expect(calls).toEqual(["lib.a.d.ts", "bind lib.a.d.ts", "lib.b.d.ts", "bind lib.b.d.ts", 'check ""', 'check ""']);
  });

  it("says the library is being parsed until its last file is bound", () => {
    const q = idleQueue();
    warmUpTsService(q.idle);
    const seen = [];
    while (q.size()) {
      seen.push(warmth.parsing);
      q.run();
    }
    expect(seen).toEqual([true, true, true, true, false]);
  });

  it("where the engine cannot tell of waiting input, waits until none came for a moment", () => {
    const q = idleQueue();
    let quiet = false;
    warmUpTsService(q.idle, () => quiet);
    q.run();
    q.run();
    expect([calls, q.size()]).toEqual([[], 1]);
    quiet = true;
    q.run();
    expect(calls).toEqual(["lib.a.d.ts"]);
  });

  it("checks nothing once the user's text has been checked", () => {
    const q = idleQueue();
    warmUpTsService(q.idle);
    q.run();
    state.version = 5;
    while (q.size()) q.run();
    expect(calls).toEqual(["lib.a.d.ts", "bind lib.a.d.ts", "lib.b.d.ts", "bind lib.b.d.ts"]);
  });
});
