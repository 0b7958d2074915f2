/**
 * The in-page check in short steps that keep their work from one to the next: the parse of the
 * edited text, its binding, the program, then the checker over one statement or member at a time
 * (the checker marks what it has checked, and the whole-file request at the end checks only the
 * rest). A step is never cut inside: a cancelled checker is dropped by the compiler, and with it
 * all the work done. So the page gets a turn between any two steps, and a check cut short by a key
 * goes on where it stopped when it is asked for again.
 */
import ts from "typescript";
import type { Diagnostic } from "../../editor/types";
import type { TsLanguageId } from "./language";
import {
  bindFile,
  inputPending,
  inputPendingKnown,
  libraryWarmUp,
  parseVirtualFile,
  setVirtualFile,
  tsService,
  tsVirtualFile,
} from "./service";

/** A statement or member longer than this is checked piece by piece inside before as a whole. */
export const checkPieceSize = { chars: 2000 };

/** The nodes the checker takes one at a time, in order; a long node's inner statements and members come first. */
export function checkPieces(file: ts.SourceFile, maxChars = checkPieceSize.chars): ts.Node[] {
  const out: ts.Node[] = [];
  const add = (node: ts.Node) => {
    if (node.end - node.pos > maxChars) within(node);
    out.push(node);
  };
  // Only statements and class members: the checker can take those alone.
  const within = (node: ts.Node): void => {
    if (ts.isBlock(node) || ts.isModuleBlock(node) || ts.isCaseClause(node) || ts.isDefaultClause(node)) node.statements.forEach(add);
    else if (ts.isClassLike(node)) node.members.forEach(add);
    else ts.forEachChild(node, within);
  };
  file.statements.forEach(add);
  return out;
}

/** When the check gives the page its turn. Replaced whole by tests. */
export interface CheckPacing {
  /** Input waits for the page: no further step now. */
  pending(): boolean;
  /** Where the engine cannot tell of pending input: steps run this many ms, then go on in a later task. */
  sliceMs: number | null;
  now(): number;
  later(fn: () => void, ms?: number): void;
  /** How many keys and clicks the page has seen: a check going on by itself stops after one. */
  inputs(): number;
  /** False while the program is not to be made yet; it is asked again a little later. Absent: always. */
  ready?(): boolean;
}

let inputCount = 0;
let counting = false;

function countInputs(): number {
  if (!counting && typeof window !== "undefined") {
    counting = true;
    const seen = () => void (inputCount += 1);
    for (const type of ["keydown", "pointerdown", "wheel"]) window.addEventListener(type, seen, { capture: true, passive: true });
  }
  return inputCount;
}

export const pageCheckPacing = (): CheckPacing => ({
  pending: inputPending,
  sliceMs: inputPendingKnown() ? null : 8,
  now: () => performance.now(),
  later: (fn, ms = 0) => void setTimeout(fn, ms),
  inputs: countInputs,
  ready: () => inputPendingKnown() || !libraryWarmUp.parsing,
});

// How often a check waiting for the library files looks again.
const READY_POLL_MS = 100;
// Yielded before the step that makes the program.
const PROGRAM = Symbol("program");

export const checkPacing: { current: CheckPacing } = { current: pageCheckPacing() };

// The compiler's check of chosen nodes is not part of its declared interface; without it the
// whole-file request at the end does all the checking in one step.
interface NodeChecker {
  getDiagnostics?(file: ts.SourceFile, token: undefined, nodes: readonly ts.Node[]): unknown;
}

interface Job {
  id: TsLanguageId;
  text: string;
  finish: () => Diagnostic[];
  /** The virtual file's version the steps work on, once they started. */
  version: number | null;
  steps: Generator<void | typeof PROGRAM, Diagnostic[], void>;
  /** The next step makes the program. */
  atProgram: boolean;
  found: Diagnostic[] | null;
  /** Told when the steps end in a later task by themselves: whoever asked last need not wait to ask again. */
  whenDone?: () => void;
}

function* checkSteps(job: Job): Generator<void | typeof PROGRAM, Diagnostic[], void> {
  setVirtualFile(job.id, job.text);
  job.version = tsVirtualFile.version;
  const parsed = parseVirtualFile();
  yield;
  bindFile(parsed);
  yield PROGRAM;
  const program = tsService.getProgram();
  const file = program?.getSourceFile(tsVirtualFile.name);
  const checker = program?.getTypeChecker() as NodeChecker | undefined;
  if (file && checker?.getDiagnostics) {
    for (const node of checkPieces(file)) {
      yield;
      checker.getDiagnostics(file, undefined, [node]);
    }
  }
  yield;
  return job.finish();
}

let job: Job | null = null;

function restart(j: Job): void {
  j.version = null;
  j.atProgram = false;
  j.steps = checkSteps(j);
}

/** Goes on with the check in a later task, unless a request in between or an input made that needless. */
function goOnLater(j: Job, pace: CheckPacing, ms?: number): void {
  const inputs = pace.inputs();
  pace.later(() => {
    // Done already: by a request in between, which has the findings.
    if (job !== j || j.found || pace.inputs() !== inputs) return;
    let done: Diagnostic[] | null;
    try {
      done = advance(j);
    } catch {
      // The next request starts the check again and reports what fails.
      return;
    }
    if (done) j.whenDone?.();
  }, ms);
}

/** Steps until the check is done, input waits or the slice is over; null while not done. */
function advance(j: Job): Diagnostic[] | null {
  if (j.found) return j.found;
  const pace = checkPacing.current;
  const start = pace.now();
  for (;;) {
    if (pace.pending()) return null;
    // Another caller pointed the service at another text: the work so far is of no use.
    if (j.version !== null && j.version !== tsVirtualFile.version) restart(j);
    if (j.atProgram && pace.ready && !pace.ready()) {
      goOnLater(j, pace, READY_POLL_MS);
      return null;
    }
    j.atProgram = false;
    let step: IteratorResult<void | typeof PROGRAM, Diagnostic[]>;
    try {
      step = j.steps.next();
    } catch (err) {
      if (job === j) job = null;
      throw err;
    }
    if (step.done) {
      j.found = step.value;
      return j.found;
    }
    j.atProgram = step.value === PROGRAM;
    if (pace.sliceMs !== null && pace.now() - start >= pace.sliceMs) {
      goOnLater(j, pace);
      return null;
    }
  }
}

/**
 * The findings `finish` gives once every step has run over the text; null while a step is still to
 * run. Asked again for the same text, it goes on where it stopped, or gives the findings it has.
 * When the steps go on by themselves in later tasks and end there, `whenDone` of the last asker is
 * called once.
 */
export function steppedCheck(
  id: TsLanguageId,
  text: string,
  finish: () => Diagnostic[],
  whenDone?: () => void,
): Diagnostic[] | null {
  if (!job || job.id !== id || job.text !== text) {
    const j = { id, text, finish, version: null, found: null, atProgram: false } as Job;
    restart(j);
    job = j;
  }
  job.whenDone = whenDone;
  return advance(job);
}
