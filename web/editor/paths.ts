/** File names as the backend reads them: the base name after the last separator, the extension after its last dot. */

/** The part after the last "/" or "\"; the whole path when that part is empty. */
export function baseName(path: string): string {
  const cut = Math.max(path.lastIndexOf("/"), path.lastIndexOf("\\"));
  const base = path.slice(cut + 1);
  return base === "" ? path : base;
}

/** Lower-cased text after the base name's last "."; empty when there is none (a bare name has no extension). */
export function pathExtension(path: string): string {
  const base = baseName(path);
  const dot = base.lastIndexOf(".");
  return dot < 0 ? "" : base.slice(dot + 1).toLowerCase();
}

/** The fields of an open document that identify it to the backend and to the undo history. */
export interface TabIdentity {
  id: number;
  path?: string;
  name: string;
}

/** A saved tab is known by its path; an unsaved one by its name. */
export function tabKey(tab: TabIdentity): string {
  return tab.path ?? tab.name;
}
