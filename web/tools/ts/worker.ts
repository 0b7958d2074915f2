/**
 * The page's TypeScript service in a worker of its own: a parse of the library files or a check
 * of a long text never holds the page's keys. Questions are answered one at a time, in order; the
 * page asks for the library's parse ahead of time step by step, while the user does nothing, so that
 * the worker does not take the processor from the page while keys come.
 */
import { answerTsRequest } from "./handle-request";
import type { TsReply, TsRequest } from "./protocol";

const scope = globalThis as unknown as {
  onmessage: ((e: MessageEvent<TsRequest>) => void) | null;
  postMessage(reply: TsReply): void;
};

scope.onmessage = (e) => scope.postMessage(answerTsRequest(e.data));
