/// <reference types="vite/client" />
/**
 * The compiler's standard library declarations, read from the pinned package when the page is
 * built and carried inside the page's script: nothing of them lives in the repository.
 */
const sources = import.meta.glob<string>("../../node_modules/typescript/lib/lib.*.d.ts", {
  query: "?raw",
  import: "default",
  eager: true,
});

/** Library text by base name ("lib.dom.d.ts"). */
export const tsLibFiles: ReadonlyMap<string, string> = new Map(
  Object.entries(sources).map(([path, text]) => [path.slice(path.lastIndexOf("/") + 1), text]),
);
