import type { Diagnostic, FixResult } from "../../editor/types";
import type { TsLanguageId } from "./language";

/**
 * What the page asks the service's worker; `seq` pairs the answer with its question. "warm" takes
 * one step of the library's parse ahead of time (id and text unused) and answers whether more are left.
 */
export type TsRequest = { seq: number; op: "check" | "organize" | "warm"; id: TsLanguageId; text: string };

export type TsReply =
  | { seq: number; ok: true; value: Diagnostic[] | FixResult | boolean | null }
  | { seq: number; ok: false; error: string };
