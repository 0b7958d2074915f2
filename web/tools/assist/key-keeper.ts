/**
 * The API key between the page and the credential store. The store is read at start; until a read
 * is back, and after a read that failed, a Save writes no key it has not been given, so a stored key
 * is never erased by a form that could not show it. An old entry's clear-text key is moved to the
 * store at start. A read that failed is said, and is tried again when asked.
 */

export interface KeyBackend {
  /** The stored key, or null; rejects with an error text. */
  load(): Promise<string | null>;
  /** Stores the key (empty removes it); rejects with an error text. */
  save(key: string): Promise<void>;
}

export interface KeyKeeperHooks {
  /** The key read from the store replaces the one in force. */
  onKey(key: string): void;
  /** The old entry's key is safe in the store: rewrite the entry without it. */
  onLegacyMoved(): void;
  /** The store could not be read (null: a later read could). */
  onLoadFailed(error: string | null): void;
  /** A key could not be stored, or (`removing`) the stored one could not be removed. */
  onSaveFailed(error: string, removing: boolean): void;
}

export const KEY_NOT_STORED = "API key kept for this session only";
export const KEY_NOT_READ = "API key not read";
export const KEY_NOT_REMOVED = "API key not removed";

export class KeyKeeper {
  /** Whether a read of the store came back, and the key it held is known. */
  private known = false;
  private reading: Promise<void> | null = null;
  private failed = false;
  private pending: string | null = null;

  constructor(
    private readonly backend: KeyBackend,
    private readonly hooks: KeyKeeperHooks,
  ) {}

  /** Reads the store once; `legacyKey` is the key an old web-storage entry holds ("" for none). */
  start(legacyKey: string): Promise<void> {
    this.reading ??= this.read(legacyKey);
    return this.reading;
  }

  /** Whether the last read of the store failed. */
  get readFailed(): boolean {
    return this.failed;
  }

  /** Reads the store again after a read that failed (the user may have unlocked it since). */
  retry(): Promise<void> {
    if (!this.failed) return this.reading ?? Promise.resolve();
    this.failed = false;
    this.reading = this.read("");
    return this.reading;
  }

  private read(legacyKey: string): Promise<void> {
    return this.backend.load().then(
      (stored) => {
        this.known = true;
        this.hooks.onLoadFailed(null);
        if (this.pending !== null) return this.flush();
        if (stored) {
          this.hooks.onKey(stored);
          if (legacyKey) this.hooks.onLegacyMoved();
          return;
        }
        if (legacyKey) {
          return this.backend.save(legacyKey).then(
            () => this.hooks.onLegacyMoved(),
            // Left where it is: the entry keeps it until a store can take it.
            () => {},
          );
        }
      },
      (err) => {
        this.failed = true;
        this.hooks.onLoadFailed(String(err));
        if (this.pending !== null) return this.flush();
      },
    );
  }

  /** A saved configuration's key; `inForce` is the key that was in force before this Save. */
  save(key: string, inForce: string): Promise<void> {
    if (this.known) return this.write(key);
    if (this.pending !== null || key !== inForce) this.pending = key;
    // A read on its way is waited for; after one that failed only a key the user gave is written.
    return this.failed && this.pending !== null ? this.flush() : Promise.resolve();
  }

  private flush(): Promise<void> {
    const key = this.pending as string;
    this.pending = null;
    return this.write(key);
  }

  private write(key: string): Promise<void> {
    return this.backend.save(key).then(
      // A key written is the stored one, whatever a read could not tell before.
      () => void (this.known = true),
      (err) => this.hooks.onSaveFailed(String(err), key === ""),
    );
  }
}
