/**
 * The API key between the page and the credential store. The store is read once at start; until
 * that read is back a Save writes no key it has not been given, so a stored key is never erased by
 * a form that could not show it yet. An old entry's clear-text key is moved to the store at start.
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
  /** A key could not be stored. */
  onSaveFailed(error: string): void;
}

export const KEY_NOT_STORED = "API key kept for this session only";

export class KeyKeeper {
  private loaded = false;
  private started: Promise<void> | null = null;
  private pending: string | null = null;

  constructor(
    private readonly backend: KeyBackend,
    private readonly hooks: KeyKeeperHooks,
  ) {}

  /** Reads the store once; `legacyKey` is the key an old web-storage entry holds ("" for none). */
  start(legacyKey: string): Promise<void> {
    this.started ??= this.read(legacyKey);
    return this.started;
  }

  private read(legacyKey: string): Promise<void> {
    return this.backend.load().then(
      (stored) => {
        this.loaded = true;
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
      () => {
        this.loaded = true;
        if (this.pending !== null) return this.flush();
      },
    );
  }

  /** A saved configuration's key; `inForce` is the key that was in force before this Save. */
  save(key: string, inForce: string): Promise<void> {
    if (!this.loaded) {
      if (this.pending !== null || key !== inForce) this.pending = key;
      return Promise.resolve();
    }
    return this.write(key);
  }

  private flush(): Promise<void> {
    const key = this.pending as string;
    this.pending = null;
    return this.write(key);
  }

  private write(key: string): Promise<void> {
    return this.backend.save(key).catch((err) => this.hooks.onSaveFailed(String(err)));
  }
}
