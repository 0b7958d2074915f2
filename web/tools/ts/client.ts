/**
 * The page's side of the TypeScript service, which runs in a worker so that no key ever waits for a
 * parse or a check. The library files are parsed there ahead of time one step at a time, each when
 * the page is idle and quiet; where the engine cannot tell of waiting input, the analysis's checks
 * wait for that: on a busy machine the worker's parse would otherwise take the processor from keys
 * typed in a row. Where no worker can be started, or it fails, the service runs on the page's thread
 * as before, in short steps that give way to keys.
 */
import type { Diagnostic, FixResult } from "../../editor/types";
import { isTsLanguageId, TS_CHECK_MAX_CHARS, type TsLanguageId } from "./language";
import type { TsReply, TsRequest } from "./protocol";
import { inputPendingKnown, quietNow, whenIdle, type Idle } from "./quiet";

export interface WorkerLike {
  postMessage(req: TsRequest): void;
  onmessage: ((e: { data: TsReply }) => void) | null;
  onerror: ((e: unknown) => void) | null;
  terminate(): void;
}

/** The service on the page's thread. */
export interface InPageService {
  tsDiagnostics(id: TsLanguageId, text: string): Diagnostic[];
  tsDiagnosticsYielding(id: TsLanguageId, text: string, whenDone?: () => void): Diagnostic[] | null;
  tsOrganizeImports(id: TsLanguageId, text: string): FixResult | null;
  warmUpTsService(): void;
}

/** Thrown by a worker factory where workers do not exist at all: nothing to warn about. */
export class NoWorkers extends Error {}

type Ask = { op: TsRequest["op"]; id: TsLanguageId; text: string };
type Pending = Ask & { resolve(value: unknown): void; reject(err: unknown): void };
type Checked = { id: TsLanguageId; text: string } & ({ found: Diagnostic[] } | { error: unknown });

/** When a step of the library's parse may start. Replaced by tests. */
export interface WarmPacing {
  idle: Idle;
  quiet(): boolean;
  /** Whether the analysis's checks wait for the parse to end. */
  checksWait: boolean;
}

export function createTsClient(
  makeWorker: () => WorkerLike,
  loadInPage: () => Promise<InPageService>,
  pace: WarmPacing = { idle: whenIdle, quiet: () => quietNow(), checksWait: !inputPendingKnown() },
) {
  let started = false;
  // The analysis's checks wait for the library's parse ahead of time, which has not ended yet.
  let warming = false;
  let worker: WorkerLike | null = null;
  let inPage: InPageService | null = null;
  let loading: Promise<InPageService> | null = null;
  let seq = 0;
  const pending = new Map<number, Pending>();
  // The check the analysis waits for: one at a time goes to the worker, and only the latest text
  // asked for meanwhile follows it.
  let checking: { id: TsLanguageId; text: string } | null = null;
  let waiter: { id: TsLanguageId; text: string; whenDone?: () => void } | null = null;
  let last: Checked | null = null;

  const runInPage = (s: InPageService, a: Ask) =>
    a.op === "check" ? s.tsDiagnostics(a.id, a.text) : a.op === "organize" ? s.tsOrganizeImports(a.id, a.text) : false;

  function fallBack(reason: unknown): void {
    if (loading) return;
    if (!(reason instanceof NoWorkers)) console.warn("TypeScript worker unavailable, checking on the page's thread:", reason);
    worker?.terminate();
    worker = null;
    warming = false;
    loading = loadInPage().then((s) => {
      inPage = s;
      s.warmUpTsService();
      // What the worker did not answer is answered here.
      const left = [...pending.values()];
      pending.clear();
      for (const p of left) {
        try {
          p.resolve(runInPage(s, p));
        } catch (err) {
          p.reject(err);
        }
      }
      // A check held back for the library's parse is asked again, now of the page's thread.
      const w = waiter;
      if (w && !checking) {
        waiter = null;
        w.whenDone?.();
      }
      return s;
    });
    loading.catch((err) => {
      for (const p of pending.values()) p.reject(err);
      pending.clear();
    });
  }

  function start(): void {
    if (started) return;
    started = true;
    try {
      worker = makeWorker();
    } catch (err) {
      fallBack(err);
      return;
    }
    worker.onmessage = ({ data }) => {
      const p = pending.get(data.seq);
      if (!p) return;
      pending.delete(data.seq);
      if (data.ok) p.resolve(data.value);
      else p.reject(new Error(data.error));
    };
    // A script that cannot be loaded, or a worker that died: the page's thread takes over.
    worker.onerror = (e) => fallBack(e);
    warming = pace.checksWait;
    const step = () => {
      if (!worker) return;
      if (!pace.quiet()) return pace.idle(step);
      ask<boolean>({ op: "warm", id: "typescript", text: "" }).then(
        (more) => (more && worker ? pace.idle(step) : warmed()),
        // The check parses what is left itself, and reports what fails there.
        warmed,
      );
    };
    pace.idle(step);
  }

  function warmed(): void {
    warming = false;
    if (waiter && !checking && !inPage) sendCheck(waiter.id, waiter.text);
  }

  function ask<T>(a: Ask): Promise<T> {
    start();
    if (inPage) {
      try {
        return Promise.resolve(runInPage(inPage, a) as T);
      } catch (err) {
        return Promise.reject(err);
      }
    }
    return new Promise<T>((resolve, reject) => {
      pending.set(++seq, { ...a, resolve: resolve as (v: unknown) => void, reject });
      worker?.postMessage({ seq, ...a });
    });
  }

  function sendCheck(id: TsLanguageId, text: string): void {
    checking = { id, text };
    const settle = (r: Checked) => {
      last = r;
      checking = null;
      const w = waiter;
      if (!w) return;
      if (w.id === r.id && w.text === r.text) {
        waiter = null;
        w.whenDone?.();
      } else if (inPage) {
        // The page's thread took over meanwhile: the next ask goes there.
        waiter = null;
        w.whenDone?.();
      } else {
        sendCheck(w.id, w.text);
      }
    };
    ask<Diagnostic[]>({ op: "check", id, text }).then(
      (found) => settle({ id, text, found }),
      (error) => settle({ id, text, error }),
    );
  }

  return {
    /** Starts the service: the library files are parsed while the page is idle. */
    startTsService(): void {
      start();
    },

    /**
     * The check as the analysis runs it: null until the worker has the findings for this text, then
     * `whenDone` of the last asker is called once, and asked again it gives them.
     */
    tsDiagnosticsYielding(id: unknown, text: string, whenDone?: () => void): Diagnostic[] | null {
      if (!isTsLanguageId(id) || text.length > TS_CHECK_MAX_CHARS) return [];
      start();
      if (last && last.id === id && last.text === text) {
        if ("error" in last) throw last.error;
        return last.found;
      }
      if (inPage) return inPage.tsDiagnosticsYielding(id, text, whenDone);
      waiter = { id, text, whenDone };
      if (!checking && !warming) sendCheck(id, text);
      return null;
    },

    /** The compiler's findings for a text, once the service has them. */
    tsDiagnostics(id: unknown, text: string): Promise<Diagnostic[]> {
      if (!isTsLanguageId(id) || text.length > TS_CHECK_MAX_CHARS) return Promise.resolve([]);
      return ask({ op: "check", id, text });
    },

    /** Removes unused imports; null for a language the service does not know. */
    tsOrganizeImports(id: unknown, text: string): Promise<FixResult | null> {
      if (!isTsLanguageId(id)) return Promise.resolve(null);
      return ask({ op: "organize", id, text });
    },
  };
}

function pageWorker(): WorkerLike {
  if (typeof Worker !== "function") throw new NoWorkers("no workers in this engine");
  return new Worker(new URL("./worker.ts", import.meta.url), { type: "module", name: "typescript" }) as unknown as WorkerLike;
}

export const { startTsService, tsDiagnosticsYielding, tsDiagnostics, tsOrganizeImports } = createTsClient(
  pageWorker,
  () => import("./in-page"),
);
