import { describe, expect, it } from "vitest";
import { KeyKeeper, type KeyBackend } from "./key-keeper";

/** A store whose first read answers only when the test says so; `locked` holds its key out of reach. */
function fakeStore(stored: string | null, opts: { unreachable?: boolean; locked?: boolean } = {}) {
  const state = { stored, saves: [] as string[], events: [] as string[], locked: !!opts.locked };
  let answer!: () => void;
  const firstRead = new Promise<void>((r) => (answer = r));
  const backend: KeyBackend = {
    load: () =>
      firstRead.then(() =>
        opts.unreachable
          ? Promise.reject("cannot read the credential store: x")
          : state.locked
            ? Promise.reject("the credential store is locked")
            : state.stored,
      ),
    save: (key) => {
      if (opts.unreachable) return Promise.reject("cannot write the credential store: x");
      if (state.locked) return Promise.reject("the credential store is locked");
      state.saves.push(key);
      state.stored = key || null;
      return Promise.resolve();
    },
  };
  const keeper = new KeyKeeper(backend, {
    onKey: (k) => state.events.push(`key ${k}`),
    onLegacyMoved: () => state.events.push("legacy moved"),
    onLoadFailed: (e) => e !== null && state.events.push(`not read ${e}`),
    onSaveFailed: (e, removing) => state.events.push(`${removing ? "not removed" : "failed"} ${e}`),
  });
  return { state, keeper, answer };
}

describe("KeyKeeper", () => {
  it("takes the stored key at start", async () => {
    const { state, keeper, answer } = fakeStore("sk-stored");
    const started = keeper.start("");
    answer();
    await started;
    expect(state.events).toEqual(["key sk-stored"]);
    expect(state.saves).toEqual([]);
  });

  it("never erases the stored key with a Save made before the first read is back", async () => {
    const { state, keeper, answer } = fakeStore("sk-stored");
    const started = keeper.start("");
    await keeper.save("", "");
    answer();
    await started;
    expect(state.saves).toEqual([]);
    expect(state.stored).toBe("sk-stored");
    expect(state.events).toEqual(["key sk-stored"]);
  });

  it("writes a key typed before the first read once the read is back, and keeps it in force", async () => {
    const { state, keeper, answer } = fakeStore("sk-stored");
    const started = keeper.start("");
    await keeper.save("sk-typed", "");
    answer();
    await started;
    expect(state.saves).toEqual(["sk-typed"]);
    expect(state.events).toEqual([]);
  });

  it("writes every Save once the store was read, an empty key included", async () => {
    const { state, keeper, answer } = fakeStore("sk-stored");
    answer();
    await keeper.start("");
    await keeper.save("sk-stored", "sk-stored");
    await keeper.save("", "sk-stored");
    expect(state.saves).toEqual(["sk-stored", ""]);
    expect(state.stored).toBeNull();
  });

  it("moves an old entry's key to an empty store, and drops the entry's copy only after", async () => {
    const { state, keeper, answer } = fakeStore(null);
    const started = keeper.start("sk-legacy");
    expect(state.events).toEqual([]);
    answer();
    await started;
    expect(state.saves).toEqual(["sk-legacy"]);
    expect(state.events).toEqual(["legacy moved"]);
  });

  it("prefers a key already in the store over an old entry's, and drops the old one", async () => {
    const { state, keeper, answer } = fakeStore("sk-stored");
    const started = keeper.start("sk-legacy");
    answer();
    await started;
    expect(state.saves).toEqual([]);
    expect(state.events).toEqual(["key sk-stored", "legacy moved"]);
  });

  it("with no store, leaves an old entry as it is and reports a Save that could not be stored", async () => {
    const { state, keeper, answer } = fakeStore(null, { unreachable: true });
    const started = keeper.start("sk-legacy");
    await keeper.save("sk-typed", "sk-legacy");
    answer();
    await started;
    expect(state.events).toEqual(["not read cannot read the credential store: x", "failed cannot write the credential store: x"]);
    await keeper.save("sk-again", "sk-typed");
    expect(state.events).toHaveLength(3);
  });

  // Regression: a locked store read as no key, without a word, and the next Save of the empty key
  // field went to the store as a removal.
  it("says a read that failed, and a Save that left the key field as it was writes nothing", async () => {
    const { state, keeper, answer } = fakeStore("sk-stored", { locked: true });
    answer();
    await keeper.start("");
    expect(keeper.readFailed).toBe(true);
    expect(state.events).toEqual(["not read the credential store is locked"]);
    state.locked = false;
    await keeper.save("", "");
    expect(state.saves).toEqual([]);
    expect(state.stored).toBe("sk-stored");
    // A key the user typed is theirs to store.
    await keeper.save("sk-typed", "");
    expect(state.saves).toEqual(["sk-typed"]);
  });

  it("reads again when asked after a failed read, and takes the key once the store is unlocked", async () => {
    const { state, keeper, answer } = fakeStore("sk-stored", { locked: true });
    answer();
    await keeper.start("");
    await keeper.retry();
    expect(state.events).toEqual(["not read the credential store is locked", "not read the credential store is locked"]);
    state.locked = false;
    await keeper.retry();
    expect(keeper.readFailed).toBe(false);
    expect(state.events.at(-1)).toBe("key sk-stored");
    // Known now: clearing the field removes the key.
    await keeper.save("", "sk-stored");
    expect(state.saves).toEqual([""]);
  });

  it("says a removal the store refused as not removed", async () => {
    const { state, keeper, answer } = fakeStore("sk-stored");
    answer();
    await keeper.start("");
    state.locked = true;
    await keeper.save("", "sk-stored");
    expect(state.events).toEqual(["key sk-stored", "not removed the credential store is locked"]);
    expect(state.stored).toBe("sk-stored");
  });
});
