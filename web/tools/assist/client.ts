/** The page's assistant client: requests over the backend's `assist` with their own channel each. */
import { apiAssistKeyLoad, apiAssistKeySave, apiAssistRun, apiAssistStop } from "../../platform/api";
import { Channel, errorText } from "../../platform/shell";
import { Answer } from "./answer";
import type { AssistConfig } from "./config";
import type { KeyBackend } from "./key-keeper";

export type AssistKind = "explain" | "fix" | "edit";

export interface AssistRequest {
  kind: AssistKind;
  language: string;
  code: string;
  context?: string;
  instruction?: string;
  config: AssistConfig;
}

export interface AssistHandlers {
  onDelta(text: string): void;
  onDone(answer: Answer): void;
  onError(message: string): void;
}

/** What a panel takes: the pieces that arrived since its last frame, in order. */
export interface FrameHandlers {
  /** Draws the pieces before it returns (the frame's budget learns from the time it takes). */
  onDeltas(pieces: readonly string[]): void;
  onDone(answer: Answer): void;
  onError(message: string): void;
}

let nextAssistId = 1;
let currentAssistId = 0;
/** The running requests, and whether each was asked to stop: a stopped one ends without an event of its own. */
const running = new Map<number, { cancelled: boolean }>();

export const CUT_OFF = "the answer was cut off";

/** The longest piece handed on: a larger delta is cut, so that no step takes more than this at once. */
export const PIECE_LIMIT = 64 * 1024;

/**
 * Hands one event on; true when it ends the request. `pieces` are the deltas so far: a long
 * answer's end carries only its length, and the answer is what they add up to (the same strings
 * the handlers were given, so a panel that kept them has that answer already).
 */
function deliver(event: unknown, h: AssistHandlers, pieces: string[]): boolean {
  const e = (typeof event === "object" && event !== null ? event : {}) as Record<string, unknown>;
  if (e.type === "delta" && typeof e.text === "string") {
    for (let at = 0; at < e.text.length; at += PIECE_LIMIT) {
      const piece = e.text.length <= PIECE_LIMIT ? e.text : e.text.slice(at, at + PIECE_LIMIT);
      pieces.push(piece);
      h.onDelta(piece);
    }
    return false;
  }
  if (e.type === "done" && typeof e.text === "string") h.onDone(Answer.of(e.text));
  else if (e.type === "done" && typeof e.length === "number") {
    const answer = Answer.from(pieces);
    if (answer.length === e.length) h.onDone(answer);
    else h.onError(CUT_OFF);
  } else h.onError(typeof e.message === "string" ? e.message : "unexpected assistant event");
  return true;
}

/**
 * Starts one request and returns its id at once; `finished` settles when the backend replies, once
 * the request has ended. Every failure reaches `onError`.
 */
export function apiAssist(request: AssistRequest, handlers: AssistHandlers): { id: number; finished: Promise<void> } {
  const id = nextAssistId++;
  currentAssistId = id;
  const state = { cancelled: false };
  running.set(id, state);
  const finished = (async () => {
    let ended = false;
    const pieces: string[] = [];
    try {
      const onEvent = new Channel<unknown>((event) => {
        if (deliver(event, handlers, pieces)) ended = true;
      });
      await apiAssistRun(
        {
          id,
          kind: request.kind,
          language: request.language,
          code: request.code,
          context: request.context ?? "",
          instruction: request.instruction ?? "",
          config: request.config,
        },
        onEvent,
      );
      // A request that ends with neither its answer nor an error has not given the whole answer.
      if (!ended && !state.cancelled) handlers.onError(CUT_OFF);
    } catch (err) {
      handlers.onError(errorText(err));
    } finally {
      running.delete(id);
    }
  })();
  return { id, finished };
}

/** Asks the backend to stop a request (the latest started when none is named); the outcome is not observed. */
export function apiAssistCancel(id: number = currentAssistId): void {
  if (id <= 0) return;
  const state = running.get(id);
  if (state) state.cancelled = true;
  apiAssistStop(id);
}

/** The next frame, or 50 ms when the engine draws no frame before: a busy page's frames may be a second apart. */
const nextFrame = (f: () => void) => {
  let ran = false;
  const once = () => {
    if (!ran) (ran = true), f();
  };
  if (typeof requestAnimationFrame === "function") requestAnimationFrame(once);
  setTimeout(once, typeof requestAnimationFrame === "function" ? 50 : 16);
};

const now = () => (typeof performance !== "undefined" ? performance.now() : Date.now());

/**
 * How much text a frame hands over: what the panel reads and draws in about `target` ms, learnt
 * from what the frames before cost it (the panel draws what it is handed before the hand-over
 * returns). A quick machine takes megabytes a frame, a busy one less, and no frame's task grows
 * with the answer's pace.
 */
export class FrameBudget {
  /** Milliseconds a character costs, once known. */
  private cost: number | null = null;

  constructor(
    private readonly target = 40,
    // The first frame also draws the panel itself.
    private readonly first = 32 * 1024,
    private readonly least = 16 * 1024,
    private readonly most = 8 * 1024 * 1024,
  ) {}

  chars(): number {
    if (this.cost === null) return this.first;
    return Math.round(Math.min(this.most, Math.max(this.least, this.target / this.cost)));
  }

  /** A frame handed over `chars` characters and the panel took `ms` to draw them. */
  spent(chars: number, ms: number): void {
    // A few characters cost what a draw costs anyway: they tell nothing of the rate.
    if (chars < 1024) return;
    const cost = Math.max(ms, 0.1) / chars;
    this.cost = this.cost === null ? cost : (this.cost + cost) / 2;
  }
}

/**
 * The handlers with the pieces that arrive between two frames handed over together at the next
 * frame: a fast stream is drawn once a frame, not once a piece. A frame takes what `budget` allows
 * (at least one piece); the rest waits for the next frames, and so do the request's end and error,
 * which come after all of its pieces. `budget` may be a fixed number of characters.
 */
export function oncePerFrame(
  h: FrameHandlers,
  schedule: (f: () => void) => unknown = nextFrame,
  budget: FrameBudget | number = new FrameBudget(),
): AssistHandlers {
  let held: (string | (() => void))[] = [];
  let waiting = false;
  const later = () => {
    if (!waiting) {
      waiting = true;
      schedule(flush);
    }
  };
  const flush = () => {
    waiting = false;
    const most = typeof budget === "number" ? budget : budget.chars();
    const pieces: string[] = [];
    let size = 0;
    let at = 0;
    for (; at < held.length; at++) {
      const next = held[at];
      if (typeof next !== "string") break;
      if (pieces.length > 0 && size + next.length > most) break;
      pieces.push(next);
      size += next.length;
    }
    const end = typeof held[at] === "function" && size < most ? (held[at++] as () => void) : undefined;
    held = held.slice(at);
    if (pieces.length > 0) {
      const t0 = now();
      h.onDeltas(pieces);
      if (typeof budget !== "number") budget.spent(size, now() - t0);
    }
    end?.();
    if (held.length > 0) later();
  };
  const ending = (f: () => void) => {
    held.push(f);
    later();
  };
  return {
    onDelta(piece) {
      held.push(piece);
      later();
    },
    onDone: (answer) => ending(() => h.onDone(answer)),
    onError: (message) => ending(() => h.onError(message)),
  };
}

/**
 * One panel's requests. Starting one stops the panel's previous request and shuts its events out;
 * Stop reaches only this panel's latest request, whose later events still arrive.
 */
export class AssistLane {
  private id = 0;
  private running = false;
  private token = 0;

  start(request: AssistRequest, handlers: FrameHandlers): number {
    this.reset();
    const token = this.token;
    const live =
      <A extends unknown[]>(f: (...a: A) => void) =>
      (...a: A) => {
        if (this.token === token) f(...a);
      };
    const call = apiAssist(
      request,
      oncePerFrame({ onDeltas: live(handlers.onDeltas), onDone: live(handlers.onDone), onError: live(handlers.onError) }),
    );
    this.id = call.id;
    this.running = true;
    void call.finished.then(() => {
      if (this.token === token) this.running = false;
    });
    return call.id;
  }

  /** Cancels the latest request while it runs; its events are still delivered. */
  stop(): void {
    if (this.running) apiAssistCancel(this.id);
  }

  /** Stops the latest request and shuts its events out. */
  reset(): void {
    this.stop();
    this.token++;
    this.running = false;
  }
}

/** The credential store's two commands. */
export const assistKeyBackend: KeyBackend = {
  load: apiAssistKeyLoad,
  save: apiAssistKeySave,
};
