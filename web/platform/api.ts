// The backend client: one wrapper per command. Callers test `inDesktopShell` first; a failure
// rejects with the error text.
import { checked } from "./replies";
import { invoke, type Channel } from "./shell";

export const apiCoreInfo = async () => checked("core_info", await invoke("core_info"));

export const apiReadFile = async (path: string) => checked("read_file", await invoke("read_file", { path }));

export const apiWriteFile = async (path: string, text: string, eol: string): Promise<void> => {
  await invoke("write_file", { path, text, eol });
};

export const apiRehighlight = async (path: string, text: string) =>
  checked("rehighlight", await invoke("rehighlight", { path, text }));

/** `base`: the revision of the tab's plan held from an earlier reply, 0 for none (the reply is then a whole plan). */
export const apiAnalyze = async (id: number, path: string, text: string, withDiagnostics: boolean, base: number) =>
  checked("analyze", await invoke("analyze", { id, path, text, withDiagnostics, base }));

/** The fresh parse when typing pauses: null when it shows nothing other than the last `analyze`. */
export const apiAnalyzeFresh = async (id: number, path: string, text: string, withDiagnostics: boolean, base: number) =>
  checked("analyze_fresh", await invoke("analyze_fresh", { id, path, text, withDiagnostics, base }));

/** Starts the call and forgets it: the backend's session of a closed tab is dropped or not, silently. */
export function apiAnalyzeDrop(id: number): void {
  invoke("analyze_drop", { id }).catch(() => {});
}

export const apiExtDiagnostics = async (path: string, text: string) =>
  checked("ext_diagnostics", await invoke("ext_diagnostics", { path, text }));

export const apiStyleDiags = async (path: string, text: string) =>
  checked("style_diags", await invoke("style_diags", { path, text }));

/** The lint settings exactly as the page last stored them: any JSON value, read by the settings panel. */
export const apiLintConfig = () => invoke<unknown>("lint_config");

export const apiSetLintConfig = async (cfg: unknown): Promise<void> => {
  await invoke("set_lint_config", { cfg });
};

export const apiFixLints = async (path: string, text: string) =>
  checked("fix_lints", await invoke("fix_lints", { path, text }));

export const apiFormatDocument = async (path: string, text: string) =>
  checked("format_document", await invoke("format_document", { path, text }));

export const apiConvert = async (op: string, text: string) => checked("convert", await invoke("convert", { op, text }));

export const apiListDir = async (path: string) => checked("list_dir", await invoke("list_dir", { path }));

/** One assistant request as the backend takes it; its events arrive on `onEvent`. */
export interface AssistCall {
  id: number;
  kind: string;
  language: string;
  code: string;
  context: string;
  instruction: string;
  config: unknown;
}

/** Resolves (with nothing) once the request has ended; its text arrives as events. */
export const apiAssistRun = async (call: AssistCall, onEvent: Channel<unknown>): Promise<void> => {
  await invoke("assist", { ...call, onEvent });
};

/** Starts the call and forgets it: the request stops or has already ended. */
export function apiAssistStop(id: number): void {
  invoke("assist_cancel", { id }).catch(() => {});
}

/** The stored key; null when there is none (or the reply holds no text). */
export const apiAssistKeyLoad = async (): Promise<string | null> => {
  const key: unknown = await invoke("assist_key_load");
  return typeof key === "string" ? key : null;
};

export const apiAssistKeySave = async (key: string): Promise<void> => {
  await invoke("assist_key_save", { key });
};
