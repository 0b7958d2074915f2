/** The page's assistant client: requests over the backend's `assist` with their own channel each. */
import { apiAssistKeyLoad, apiAssistKeySave, apiAssistRun, apiAssistStop } from "../../platform/api";
import { Channel, errorText } from "../../platform/shell";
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
  onDone(text: string): void;
  onError(message: string): void;
}

let nextAssistId = 1;
let currentAssistId = 0;
/** The running requests, and whether each was asked to stop: a stopped one ends without an event of its own. */
const running = new Map<number, { cancelled: boolean }>();

export const CUT_OFF = "the answer was cut off";

/**
 * Hands one event on; true when it ends the request. `pieces` are the deltas so far: a long
 * answer's end carries only its length, and the answer is what they add up to.
 */
function deliver(event: unknown, h: AssistHandlers, pieces: string[]): boolean {
  const e = (typeof event === "object" && event !== null ? event : {}) as Record<string, unknown>;
  if (e.type === "delta" && typeof e.text === "string") {
    pieces.push(e.text);
    h.onDelta(e.text);
    return false;
  }
  if (e.type === "done" && typeof e.text === "string") h.onDone(e.text);
  else if (e.type === "done" && typeof e.length === "number") {
    const answer = pieces.join("");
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

const nextFrame = (f: () => void) =>
  typeof requestAnimationFrame === "function" ? requestAnimationFrame(f) : setTimeout(f, 16);

/**
 * The handlers with the pieces that arrive between two frames joined into one delta, handed over
 * at the next frame: a fast stream is drawn once a frame, not once a piece. The end of the
 * request hands over what is still held first.
 */
export function oncePerFrame(h: AssistHandlers, schedule: (f: () => void) => unknown = nextFrame): AssistHandlers {
  let held: string[] = [];
  let waiting = false;
  const flush = () => {
    waiting = false;
    if (held.length === 0) return;
    const text = held.join("");
    held = [];
    h.onDelta(text);
  };
  return {
    onDelta(piece) {
      held.push(piece);
      if (!waiting) {
        waiting = true;
        schedule(flush);
      }
    },
    onDone(text) {
      flush();
      h.onDone(text);
    },
    onError(message) {
      flush();
      h.onError(message);
    },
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

  start(request: AssistRequest, handlers: AssistHandlers): number {
    this.reset();
    const token = this.token;
    const live =
      <A extends unknown[]>(f: (...a: A) => void) =>
      (...a: A) => {
        if (this.token === token) f(...a);
      };
    const call = apiAssist(
      request,
      oncePerFrame({ onDelta: live(handlers.onDelta), onDone: live(handlers.onDone), onError: live(handlers.onError) }),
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
