import { pathExtension } from "../../editor/paths";

/** The four language ids of the in-page TypeScript service, chosen by a tab's file extension. */
export type TsLanguageId = "typescript" | "typescriptreact" | "javascript" | "javascriptreact";

const BY_EXTENSION: Record<string, TsLanguageId> = {
  tsx: "typescriptreact",
  ts: "typescript",
  mts: "typescript",
  cts: "typescript",
  jsx: "javascriptreact",
  js: "javascript",
  mjs: "javascript",
  cjs: "javascript",
};

/** The service's language for a tab key (path or name); null for every other file. */
export function tsLanguageId(key: string): TsLanguageId | null {
  const ext = pathExtension(key);
  return Object.hasOwn(BY_EXTENSION, ext) ? BY_EXTENSION[ext] : null;
}

const IDS: ReadonlySet<unknown> = new Set(Object.values(BY_EXTENSION));

export function isTsLanguageId(id: unknown): id is TsLanguageId {
  return IDS.has(id);
}

/** Plain JavaScript is checked as .jsx too, so the service never sees a .js name. */
export function tsVirtualFileName(id: TsLanguageId): string {
  switch (id) {
    case "typescriptreact":
      return "/main.tsx";
    case "javascript":
    case "javascriptreact":
      return "/main.jsx";
    default:
      return "/main.ts";
  }
}
