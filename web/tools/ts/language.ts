import { languageRows, scriptKinds, type ScriptKind } from "../../editor/languages.generated";
import { pathExtension } from "../../editor/paths";

/**
 * Texts longer than this get no in-page check: about where the backend's parse of a TypeScript
 * text runs out of time and the text is shown without colours or syntax errors.
 */
export const TS_CHECK_MAX_CHARS = 2_000_000;

/** The four language ids of the in-page TypeScript service, chosen by a tab's file extension. */
export type TsLanguageId = ScriptKind;

// The extensions of the languages that the backend's table gives a script kind.
const BY_EXTENSION = new Map(
  languageRows.flatMap(({ extensions, script }) => (script ? extensions.map((e) => [e, script] as const) : [])),
);

/** The service's language for a tab key (path or name); null for every other file. */
export function tsLanguageId(key: string): TsLanguageId | null {
  return BY_EXTENSION.get(pathExtension(key)) ?? null;
}

const IDS: ReadonlySet<unknown> = new Set(scriptKinds);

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
